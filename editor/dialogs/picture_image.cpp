#include "editor/dialogs/picture_image.h"

#include <cstring>

namespace qv::editor {

QImage ToQImage(const imaging::Picture& picture) {
    if (picture.Empty()) return {};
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

}  // namespace qv::editor
