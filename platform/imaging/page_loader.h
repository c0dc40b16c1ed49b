#pragma once
// One picture of a file at a time, for callers that must not hold every page
// of every file decoded at once (the editor's time line keeps sources, not
// pictures). The same content rules as LoadPictures apply: a page that cannot
// be decoded is the placeholder, a file that is not a picture has no pages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/loader.h"

namespace qv::imaging {

namespace detail {
class ResumeState;
}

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
// be, or when the index is beyond the pages). Each thread keeps the file it
// last took a page of, with its open decoder, while more pages follow: the
// next page of a TIFF or DICOM file goes on from there instead of reading
// the file from its start, so taking every page costs time in proportion to
// the pages. A file changed since (its size, times or identity) is read anew;
// taking a page of another file lets the kept one go.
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

// The pages of one file in memory, taken one after another: a page after the
// one taken last goes on from there (TIFF, DICOM), any other is decoded from
// the start. The bytes are not copied and must outlive the reader.
class PageReader {
  public:
    PageReader(const std::uint8_t* data, std::size_t size, std::string name,
               const DecodeLimits& limits = DecodeLimits{});
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    LoadedPicture Load(int index);
    LoadedPicture LoadReduced(int index, int max_side);
    // As LoadPictureParamsFromMemory.
    LoadedPicture LoadParams(int index);

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::string name_;
    DecodeLimits limits_;
    std::unique_ptr<detail::ResumeState> state_;
};

}  // namespace qv::imaging
