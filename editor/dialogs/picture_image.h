#pragma once
// Copies between our pictures (24-bit BGR) and Qt images.
#include <QImage>

#include "platform/imaging/picture.h"

namespace qv::editor {

// A deep copy of the picture as a QImage in the same byte order.
QImage ToQImage(const imaging::Picture& picture);
// The image as a 24-bit BGR picture (any format is converted first).
imaging::Picture FromQImage(const QImage& image);

// The picture as a view shows it: reduced (nearest pixel) so that its longer
// side is at most `longest`, in the 32-bit format pixmaps take without a
// conversion. Safe off the event loop.
QImage ShownImage(const imaging::Picture& picture, int longest);

// The longer side of what the picture views show of a picture: a larger one
// is shown reduced (the views fit it into a window anyway) so that painting
// stays quick.
inline constexpr int kShownLongest = 4096;

}  // namespace qv::editor
