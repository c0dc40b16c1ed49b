#pragma once
// Whether a JPEG file can go into a package as it is: its encoding is the
// one the JPEG writer would give it (baseline or progressive as it is,
// YCbCr 4:2:0, the standard tables at quality 80, a JFIF header with the
// density in dots per inch, no Adobe segment) and it carries no colour
// profile that the loader converts to sRGB. Copying such a file keeps its
// pixels exactly, where decoding and encoding again would lose a little.
#include <string>

namespace qv::document {

bool WriterWouldKeepJpeg(const std::string& path);

}  // namespace qv::document
