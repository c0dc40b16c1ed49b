#pragma once
// Test helpers for orientation: an Exif segment built byte by byte, and a
// picture whose four quarters have colours told apart after any lossy
// round trip.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/picture.h"

namespace qv::imaging::test {

// An APP1 payload ("Exif\0\0", a TIFF header, IFD0 with the orientation and
// a resolution entry; with a thumbnail, IFD1 pointing at it).
std::vector<std::uint8_t> ExifSegment(int orientation, bool big_endian,
                                      const std::vector<std::uint8_t>& thumbnail = {});

// Quarters: top left red (A), top right green (B), bottom left blue (C),
// bottom right yellow (D).
Picture Corners(int width, int height);
// The letters of the colours nearest to the four corners, in the order top
// left, top right, bottom left, bottom right ("ABCD" for Corners itself).
std::string CornerLetters(const Picture& p);

}  // namespace qv::imaging::test
