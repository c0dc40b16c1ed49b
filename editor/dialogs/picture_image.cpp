/*
 * Converts between imaging::Picture's three-byte BGR rows and QImage, copying the pixels each way
 * so the result does not share memory with its source. ShownImage also shrinks large pictures by
 * nearest pixel before converting.
 */
#include "editor/dialogs/picture_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/imaging/operations.h"

namespace qv::editor {

QImage ToQImage(const imaging::Picture& picture) {
    if (picture.Empty()) return {};
    // This QImage only wraps the picture's bytes with their stride; copy() gives the result its
    // own pixels, so it outlives the picture.
    const QImage view(picture.Data(), picture.Width(), picture.Height(), picture.Stride(),
                      QImage::Format_BGR888);
    return view.copy();
}

imaging::Picture FromQImage(const QImage& image) {
    if (image.isNull()) return {};
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    imaging::Picture picture(bgr.width(), bgr.height());
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(picture.Row(y), bgr.constScanLine(y), size_t(bgr.width()) * 3);
    return picture;
}

QImage ShownImage(const imaging::Picture& picture, int longest) {
    if (picture.Empty()) return {};
    const int larger = std::max(picture.Width(), picture.Height());
    if (larger <= longest) return ToQImage(picture).convertToFormat(QImage::Format_RGB32);
    const double scale = double(longest) / larger;
    // Example: 8000 x 2000 with longest 4096 scales by 0.512 to 4096 x 1024. The max with 1 keeps
    // a very thin side from rounding to zero.
    const int width = std::max(1, int(std::lround(picture.Width() * scale)));
    const int height = std::max(1, int(std::lround(picture.Height() * scale)));
    return ToQImage(imaging::Resample(picture, width, height, imaging::Filter::kNearest))
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace qv::editor
