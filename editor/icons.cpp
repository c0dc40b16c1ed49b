/*
 * Draws all of the program's pictures in code with QPainter, so no image files are needed. The
 * helpers in the anonymous namespace each paint one motif, mostly in fixed 32-unit coordinates;
 * DrawSlide instead fits itself to any rectangle it is given. ToolBarGlyph makes a transparent,
 * antialiased 32 × 32 pixmap and picks the helper from the enum. The two icon functions draw on a
 * 128-unit canvas, and ProgramIcon scales the painter so one drawing serves every size. The
 * helpers change pen and brush without restoring them, so each step sets its own before drawing.
 */
#include "editor/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace qv::editor {
namespace {

const QColor kNavy(24, 52, 120);
const QColor kAccent(230, 120, 40);
const QColor kGreen(60, 150, 70);

// A small framed landscape: the picture motif shared by several glyphs.
void DrawSlide(QPainter& p, const QRectF& r) {
    // The outline width follows the rectangle's size: a 24-wide slide gets a pen about 1.7 units
    // wide, a 100-wide one about 7.
    p.setPen(QPen(kNavy, r.width() / 14));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(130, 190, 245));
    sky.setColorAt(1, QColor(225, 240, 255));
    p.setBrush(sky);
    p.drawRoundedRect(r, r.width() / 12, r.width() / 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 60));
    // The sun sits at 70 % across and 30 % down the frame, with a radius of a tenth of the frame's
    // width.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.3), r.width() * 0.1,
                  r.width() * 0.1);
    QPainterPath hill;
    // The hill starts and ends one unit inside the bottom corners so it stays within the rounded
    // outline.
    hill.moveTo(r.left() + 1, r.bottom() - 1);
    hill.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.55);
    hill.lineTo(r.right() - 1, r.bottom() - 1);
    hill.closeSubpath();
    // This leaves the painter with no pen and the green brush, so callers must set both again
    // after it.
    p.setBrush(kGreen);
    p.drawPath(hill);
}

// The white cross arms are s long and s/3 thick on a disc of radius s; for s = 6.5 that gives arms
// 6.5 long and about 2.2 thick.
void DrawPlus(QPainter& p, QPointF c, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(c, s, s);
    p.setPen(QPen(Qt::white, s / 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s / 2, c.y()), QPointF(c.x() + s / 2, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - s / 2), QPointF(c.x(), c.y() + s / 2));
}

void DrawNote(QPainter& p) {
    // The two stems run up from the note heads and end at the thick beam drawn next.
    p.setPen(QPen(kNavy, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 24), QPointF(12, 6));
    p.drawLine(QPointF(24, 21), QPointF(24, 4));
    p.setPen(QPen(kNavy, 4));
    p.drawLine(QPointF(12, 6), QPointF(24, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    // Each head sits 3 units left of its stem's foot, so the stem meets the head's right side.
    p.drawEllipse(QPointF(9, 24), 4, 3.2);
    p.drawEllipse(QPointF(21, 21.5), 4, 3.2);
}

void DrawFolder(QPainter& p) {
    p.setPen(QPen(QColor(150, 100, 20), 1.5));
    p.setBrush(QColor(250, 205, 90));
    QPainterPath back;
    // The back of the folder has a raised tab between x = 12 and x = 15; the lighter front panel
    // is drawn over it, slanted.
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(29, 11);
    back.lineTo(29, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 225, 130));
    QPolygonF front({QPointF(3, 27), QPointF(7, 15), QPointF(31, 15), QPointF(29, 27)});
    p.drawPolygon(front);
}

void DrawDisk(QPainter& p) {
    p.setPen(QPen(kNavy.darker(120), 1.5));
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(9, 5, 14, 9));
    p.setBrush(QColor(200, 210, 230));
    p.drawRect(QRectF(8, 18, 16, 9));
    p.setBrush(kNavy);
    p.drawRect(QRectF(18, 6.5, 3, 6));
}

void DrawExe(QPainter& p) {
    p.setPen(QPen(kNavy, 1.5));
    p.setBrush(QColor(245, 245, 250));
    p.drawRoundedRect(QRectF(3, 5, 26, 21), 2, 2);
    p.setBrush(kNavy);
    p.drawRect(QRectF(3, 5, 26, 5));
    // The slide fills the left of the window, below the title bar, with the play mark to its
    // right.
    DrawSlide(p, QRectF(7, 12, 12, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({QPointF(21, 13), QPointF(28, 17.5), QPointF(21, 22)}));
}

void DrawClear(QPainter& p) {
    p.setPen(QPen(kNavy, 1.5));
    p.setBrush(QColor(250, 250, 252));
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(QPen(QColor(200, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 10), QPointF(21, 22));
    p.drawLine(QPointF(21, 10), QPointF(11, 22));
}

void DrawLetterBadge(QPainter& p, const QColor& colour, const QString& letter) {
    p.setPen(Qt::NoPen);
    // The gradient's centre is up and to the left of the disc's centre, which gives the badge a
    // highlight.
    QRadialGradient g(QPointF(13, 11), 16);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont font("Sans Serif");
    font.setBold(true);
    // A pixel size keeps the letter the same on every screen density, since the glyph is always 32
    // pixels.
    font.setPixelSize(19);
    p.setFont(font);
    p.setPen(Qt::white);
    // The 26 × 26 square is the disc's bounding box (3 to 29), so the letter is centred on the
    // disc.
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, letter);
}

// A strip of film with a play mark on its frame.
void DrawFilm(QPainter& p) {
    p.setPen(QPen(kNavy, 1.2));
    p.setBrush(QColor(45, 45, 55));
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 240));
    // Five holes spaced 5 units apart in each row, running from x = 5 to x = 28.
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF(5 + 5 * i, 7, 3, 2.5));
        p.drawRect(QRectF(5 + 5 * i, 22.5, 3, 2.5));
    }
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(5, 11, 22, 10));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(13, 12.5), QPointF(20, 16), QPointF(13, 19.5)}));
}

// A browser window with a play mark: the show as a web page.
void DrawWebPage(QPainter& p) {
    p.setPen(QPen(kNavy, 1.2));
    p.setBrush(QColor(250, 250, 252));
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 2, 2);
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(3, 5, 26, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Three small dots in the title bar, 3.5 units apart.
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(6.5 + 3.5 * i, 7.5), 1, 1);
    p.setBrush(QColor(40, 110, 200));
    p.drawPolygon(QPolygonF({QPointF(13, 13), QPointF(21, 18), QPointF(13, 23)}));
}

void DrawExit(QPainter& p) {
    p.setPen(QPen(kNavy, 1.5));
    p.setBrush(QColor(160, 110, 70));
    p.drawRect(QRectF(5, 3, 14, 26));
    p.setBrush(QColor(255, 250, 240));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
    // A round join keeps the three strokes of the arrow joined cleanly at its tip (29, 16).
    p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(17, 16), QPointF(29, 16));
    p.drawLine(QPointF(24, 11), QPointF(29, 16));
    p.drawLine(QPointF(24, 21), QPointF(29, 16));
}

}  // namespace

QPixmap ToolBarGlyph(ToolGlyph glyph) {
    QPixmap pixmap(32, 32);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The switch has no default, so any value outside the enum gives an empty, transparent glyph.
    switch (glyph) {
        case ToolGlyph::kAddImages:
            DrawSlide(p, QRectF(2, 4, 24, 20));
            DrawPlus(p, QPointF(24, 24), 6.5);
            break;
        case ToolGlyph::kAddSongs:
            DrawNote(p);
            DrawPlus(p, QPointF(25, 25), 6);
            break;
        case ToolGlyph::kRun:
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(16, 16), 14, 14);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(12, 8.5), QPointF(24, 16), QPointF(12, 23.5)}));
            break;
        case ToolGlyph::kOpen:
            DrawFolder(p);
            break;
        case ToolGlyph::kSave:
            DrawDisk(p);
            break;
        case ToolGlyph::kCreateExe:
            DrawExe(p);
            break;
        case ToolGlyph::kExportVideo:
            DrawFilm(p);
            break;
        case ToolGlyph::kExportWebPage:
            DrawWebPage(p);
            break;
        case ToolGlyph::kClearAll:
            DrawClear(p);
            break;
        case ToolGlyph::kAbout:
            DrawLetterBadge(p, QColor(40, 110, 200), "i");
            break;
        case ToolGlyph::kHelp:
            DrawLetterBadge(p, QColor(230, 140, 30), "?");
            break;
        case ToolGlyph::kExit:
            DrawExit(p);
            break;
    }
    return pixmap;
}

void DrawProgramIcon(QPainter& p) {
    // The outer save and restore give the caller's painter state back unchanged, whatever the
    // steps in between set.
    p.save();
    // Two slides behind each other, the front one with a play mark.
    p.save();
    // Translating to the canvas centre before rotating turns the back slide about (64, 64); the
    // nearly centred rectangle then tilts in place.
    p.translate(64, 64);
    p.rotate(-10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 235, 215));
    p.drawRoundedRect(QRectF(-54, -42, 100, 78), 8, 8);
    // The inner restore undoes the rotation before the front slide is drawn upright.
    p.restore();
    DrawSlide(p, QRectF(16, 28, 100, 78));
    // The white outline separates the play disc from the slide it overlaps.
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(96, 96), 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(89, 84), QPointF(108, 96), QPointF(89, 108)}));
    p.restore();
}

void DrawSlideshowFileIcon(QPainter& p) {
    p.save();
    // A sheet with a folded corner carrying the slide motif and the play mark.
    QPainterPath sheet;
    // The top-right corner is cut from (84, 6) to (108, 30); the darker triangle drawn next is the
    // fold.
    sheet.moveTo(22, 6);
    sheet.lineTo(84, 6);
    sheet.lineTo(108, 30);
    sheet.lineTo(108, 122);
    sheet.lineTo(22, 122);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(120, 130, 150), 3));
    p.setBrush(QColor(250, 250, 252));
    p.drawPath(sheet);
    p.setBrush(QColor(215, 220, 232));
    p.drawPolygon(QPolygonF({QPointF(84, 6), QPointF(84, 30), QPointF(108, 30)}));
    DrawSlide(p, QRectF(32, 42, 66, 52));
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(86, 100), 15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(81, 92), QPointF(94, 100), QPointF(81, 108)}));
    p.restore();
}

QPixmap ProgramIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling maps the 128-unit drawing onto the pixmap; for size 48 the scale is 0.375.
    p.scale(size / 128.0, size / 128.0);
    DrawProgramIcon(p);
    return pixmap;
}

}  // namespace qv::editor
