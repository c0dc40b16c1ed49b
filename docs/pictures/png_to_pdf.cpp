// png_to_pdf IN.png OUT.pdf: one page the size of the picture at 144 dots
// per inch, for the user guide (groff's PDF output includes PDF pictures).
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: png_to_pdf IN.png OUT.pdf\n", stderr);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "png_to_pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr int kDpi = 144;
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setResolution(kDpi);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageSize(QPageSize(QSizeF(image.width() * 72.0 / kDpi, image.height() * 72.0 / kDpi),
                              QPageSize::Point));
    QPainter p;
    if (!p.begin(&pdf)) {
        std::fprintf(stderr, "png_to_pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    p.drawImage(QRect(0, 0, pdf.width(), pdf.height()), image);
    return p.end() ? 0 : 1;
}
