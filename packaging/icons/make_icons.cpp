// Writes the program icon and the slideshow file icon into an icon theme
// folder: make_icons HICOLOR_FOLDER. PNG at every size the desktop asks for,
// SVG for "scalable", all from the same drawing the editor's window uses.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

#include "editor/icons.h"

namespace {

using Draw = void (*)(QPainter&);

bool WriteIcon(const QString& root, const QString& context, const QString& name, Draw draw) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QString("%1/%2x%2/%3").arg(root).arg(size).arg(context);
        QDir().mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 128.0, size / 128.0);
            draw(p);
        }
        if (!image.save(folder + "/" + name + ".png", "PNG")) return false;
    }
    const QString folder = root + "/scalable/" + context;
    QDir().mkpath(folder);
    QSvgGenerator svg;
    svg.setFileName(folder + "/" + name + ".svg");
    svg.setSize(QSize(128, 128));
    svg.setViewBox(QRect(0, 0, 128, 128));
    svg.setTitle(name);
    QPainter p;
    if (!p.begin(&svg)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return p.end();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_icons HICOLOR_FOLDER\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    if (!WriteIcon(root, "apps", "org.quorvane.Quorvane", qv::editor::DrawProgramIcon) ||
        !WriteIcon(root, "mimetypes", "application-x-quorvane-slideshow",
                   qv::editor::DrawSlideshowFileIcon)) {
        std::fprintf(stderr, "make_icons: cannot write the icons under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
