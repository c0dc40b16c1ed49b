#pragma once
// The JPEG writer for slideshow entries: baseline JFIF, quality 80
// with the standard tables, YCbCr 4:2:0, accurate integer DCT, standard
// Huffman tables, no smoothing; progressive only when the source was; the
// density in dots per inch from the parameters; the source's APPn and COM
// segments again after the JFIF header, except its first JFIF segment and any
// APP14.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/loader.h"
#include "platform/imaging/picture.h"

namespace qv::imaging {

// Writes the picture to path. Throws std::runtime_error naming the path when
// the file cannot be written; a partly written file is removed.
void WriteJpeg(const Picture& picture, const EncoderParams& params, const std::string& path);

// The same bytes, in memory.
std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, const EncoderParams& params);

}  // namespace qv::imaging
