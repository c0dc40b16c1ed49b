#pragma once
// Copies between our pictures (24-bit BGR) and Qt images.
#include <QImage>

#include "platform/imaging/picture.h"

namespace qv::editor {

// A deep copy of the picture as a QImage in the same byte order.
QImage ToQImage(const imaging::Picture& picture);
// The image as a 24-bit BGR picture (any format is converted first).
imaging::Picture FromQImage(const QImage& image);

}  // namespace qv::editor
