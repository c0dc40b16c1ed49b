#pragma once
// Reading and writing 24-bit PNG files for the effects tool.

#include <string>

#include "platform/gdi/bitmap.h"

namespace qv::tool {

// Any PNG, converted to 24-bit (alpha composited on black). Throws with a
// clear message when the file cannot be read.
gdi::Bitmap ReadPng(const std::string& path);
void WritePng(const gdi::Bitmap& bitmap, const std::string& path);

}  // namespace qv::tool
