#pragma once
// The eight Exif orientations (TIFF's Orientation tag has the same values):
// how the stored rows of a picture are to be turned or mirrored to show it
// upright. 1 is as stored; 5 to 8 swap width and height.

#include <cstdint>

#include "platform/imaging/picture.h"

namespace qv::imaging {

// A value outside 1 to 8 counts as 1.
int ValidOrientation(int orientation);
bool OrientationSwapsSides(int orientation);

// The picture as shown.
Picture Orient(const Picture& stored, int orientation);

// Puts the stored rows of a picture, one at a time and in any order, where
// they belong in the picture as shown, so that a decoder needs no second
// copy of the picture to turn it.
class OrientedRows {
  public:
    // Sizes shown to stored_width x stored_height as turned (pixels left for
    // Put to fill).
    OrientedRows(Picture& shown, int stored_width, int stored_height, int orientation);
    // Stored row y, stored_width pixels of 3 bytes (blue, green, red).
    void Put(int y, const std::uint8_t* row);
    // Stored rows y0 to y0 + count - 1 at once: for the turns that swap the
    // sides, each stored column then goes into place as one short run per
    // shown row, which keeps the writes in cache.
    void PutBand(int y0, int count, const std::uint8_t* const* rows);
    // Orientation 1: the stored row may be decoded straight into Row(y).
    bool Direct() const { return orientation_ == 1; }
    std::uint8_t* Row(int y) { return shown_.Row(y); }

  private:
    Picture& shown_;
    int width_, height_, orientation_;
};

}  // namespace qv::imaging
