#pragma once
// Internal: the few things the JPEG reader takes from an Exif segment (APP1
// payload starting "Exif\0\0"), read with every offset checked against the
// segment. A small reader of our own, because qv_imaging_core links nothing
// but libjpeg and needs only IFD0's orientation and IFD1's thumbnail.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::imaging::detail {

// The orientation (1 to 8) in IFD0; 1 when there is none or it is invalid.
int ExifOrientation(const std::uint8_t* segment, std::size_t size);

// Rewrites IFD0's orientation to value in place, leaving every other byte
// as it was. Returns false when the segment has no orientation entry.
bool SetExifOrientation(std::vector<std::uint8_t>& segment, int value);

// The embedded JPEG thumbnail of IFD1, as a range of the segment. Returns
// false when there is none.
bool ExifThumbnail(const std::uint8_t* segment, std::size_t size, std::size_t* offset,
                   std::size_t* length);

}  // namespace qv::imaging::detail
