/*
 * Reads any PNG into a 24-bit bitmap in blue-green-red order and writes one back, through libpng's
 * simplified image API. Errors name the file and carry libpng's message.
 */
#include "tools/fx/png_io.h"

#include <png.h>

#include <stdexcept>

namespace qv::tool {

gdi::Bitmap ReadPng(const std::string& path) {
    // The simplified API needs a zeroed image with its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("Cannot read PNG \"" + path + "\": " + image.message);
    // The header's size is checked before the bitmap is allocated. The image opened by begin_read
    // is freed first, since the throw skips finish_read.
    if (image.width > gdi::Bitmap::kMaxSide || image.height > gdi::Bitmap::kMaxSide) {
        png_image_free(&image);
        throw std::runtime_error("PNG \"" + path + "\" is too large");
    }
    // BGR matches the bitmap's byte order, so libpng writes rows straight in.
    image.format = PNG_FORMAT_BGR;
    gdi::Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    // Passing the bitmap's stride lets libpng step over any row padding.
    if (!png_image_finish_read(&image, nullptr, bitmap.Data(), bitmap.Stride(), nullptr))
        throw std::runtime_error("Cannot read PNG \"" + path + "\": " + image.message);
    return bitmap;
}

void WritePng(const gdi::Bitmap& bitmap, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.Width());
    image.height = static_cast<png_uint_32>(bitmap.Height());
    image.format = PNG_FORMAT_BGR;
    // The 0 means the samples are written as 8-bit with no conversion.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bitmap.Data(), bitmap.Stride(), nullptr))
        throw std::runtime_error("Cannot write PNG \"" + path + "\": " + image.message);
}

}  // namespace qv::tool
