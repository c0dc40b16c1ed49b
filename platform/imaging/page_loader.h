#pragma once
// One picture of a file at a time, for callers that must not hold every page
// of every file decoded at once (the editor's time line keeps sources, not
// pictures). The same content rules as LoadPictures apply: a page that cannot
// be decoded is the placeholder, a file that is not a picture has no pages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/loader.h"

namespace qv::imaging {

// What a page will give when decoded: its size as shown (after any
// orientation the file asks for), its format and whether it is the
// placeholder.
struct PageInfo {
    int width = 0;
    int height = 0;
    std::string format;
    bool placeholder = false;
    // The Exif orientation the file asks for (1 to 8, 1 when none); width and
    // height above are already those of the turned picture.
    int orientation = 1;
    // Why the placeholder stands in for this page (empty for a real page):
    // the decoder's own words, for a tool that reports them.
    std::string reason;
};

// The pages of a file, in order, without keeping their pixels.
std::vector<PageInfo> ProbePictures(const std::string& path,
                                    const DecodeLimits& limits = DecodeLimits{});
std::vector<PageInfo> ProbePicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                              const std::string& name,
                                              const DecodeLimits& limits = DecodeLimits{});

// Page `index` of the file, decoded in full (the placeholder when it cannot
// be, or when the index is beyond the pages).
LoadedPicture LoadPicture(const std::string& path, int index,
                          const DecodeLimits& limits = DecodeLimits{});
LoadedPicture LoadPictureFromMemory(const std::uint8_t* data, std::size_t size,
                                    const std::string& name, int index,
                                    const DecodeLimits& limits = DecodeLimits{});

// Page `index` reduced so that it fits max_side x max_side (never enlarged),
// made as cheaply as the format allows: for a thumbnail or a fitted preview.
LoadedPicture LoadReducedPicture(const std::string& path, int index, int max_side,
                                 const DecodeLimits& limits = DecodeLimits{});
LoadedPicture LoadReducedPictureFromMemory(const std::uint8_t* data, std::size_t size,
                                           const std::string& name, int index, int max_side,
                                           const DecodeLimits& limits = DecodeLimits{});

// The page's encoder parameters (and placeholder flag) as a load would give
// them; its picture may be empty or reduced. A JPEG is read up to its
// headers only.
LoadedPicture LoadPictureParamsFromMemory(const std::uint8_t* data, std::size_t size,
                                          const std::string& name, int index,
                                          const DecodeLimits& limits = DecodeLimits{});

}  // namespace qv::imaging
