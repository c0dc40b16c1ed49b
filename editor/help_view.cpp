/*
 * Shows help text as styled runs in a read-only, frameless text view. ShowText clears the document
 * and appends each run in the character format of its style, starting a new paragraph where a run
 * asks for one. FormatOf maps each of the three styles to a size, colour and weight.
 * HelpFontFamily picks the font once per process.
 */
#include "editor/help_view.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qv::editor {

QString HelpFontFamily() {
    // Chosen on the first call and kept; fonts installed afterwards are not seen.
    static const QString family =
        QFontDatabase::families().contains("Carlito") ? QString("Carlito") : QString("Sans Serif");
    return family;
}

namespace {

QTextCharFormat FormatOf(HelpStyle style, const QColor& windowText) {
    QTextCharFormat format;
    format.setFontFamilies({HelpFontFamily()});
    switch (style) {
        case HelpStyle::kBody:
            format.setFontPointSize(9);
            format.setForeground(windowText);
            format.setFontWeight(QFont::Normal);
            break;
        case HelpStyle::kTitle:
            format.setFontPointSize(11);
            format.setForeground(QColor(0, 0, 128));
            format.setFontWeight(QFont::Bold);
            break;
        case HelpStyle::kEmphasis:
            format.setFontPointSize(10);
            format.setForeground(QColor(0, 0, 128));
            format.setFontWeight(QFont::Bold);
            break;
    }
    return format;
}

}  // namespace

HelpTextView::HelpTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = palette();
    // The background is set on the palette's Base role, which the text area fills with.
    pal.setColor(QPalette::Base, QColor(255, 248, 240));
    setPalette(pal);
    setAutoFillBackground(true);
    document()->setDocumentMargin(0);
    setViewportMargins(5, 2, 5, 2);
}

void HelpTextView::ShowText(const HelpText& text) {
    clear();
    QTextCursor cursor(document());
    const QColor windowText = palette().color(QPalette::WindowText);
    bool first = true;
    for (const HelpRun& run : text) {
        // A new line on the first run is ignored, since the empty document already has a block to
        // write into.
        if (run.newLine && !first) cursor.insertBlock();
        cursor.insertText(QString::fromStdString(run.text), FormatOf(run.style, windowText));
        first = false;
    }
    // Back to the start, so the view shows the top of the text.
    moveCursor(QTextCursor::Start);
    viewport()->update();
}

}  // namespace qv::editor
