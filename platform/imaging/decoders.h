#pragma once
// Internal: the decoders behind LoadPictures. Each appends one LoadedPicture
// per page or frame to out (format set, placeholder false) and throws
// DecodeError when the input is damaged; the pages appended before the error
// stay, and the loader adds one placeholder for the page that failed.
// Every decoder checks the size against the limits before it allocates.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"

namespace qv::imaging::detail {

class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Told of a picture's rows as its decoder finishes them, so that work on
// them (a colour conversion) runs beside the decoding. Only the JPEG reader
// reports rows, and only where they are decoded straight into place.
class RowObserver {
  public:
    virtual ~RowObserver() = default;
    // Before the pixels of a page with these parameters: whether its rows
    // are wanted.
    virtual bool Start(const EncoderParams& params) = 0;
    // Rows first ... first + count - 1 of the picture are final.
    virtual void Rows(Picture& picture, int first, int count) = 0;
    // Returns once the work on every row handed over is done. Must not throw.
    virtual void Settle() = 0;
};

// What a decoder of a many-page format keeps of a file between two requests
// for its pages (its open decoder, past the page it gave last), so that a
// later page goes on from there rather than reading the file from its start.
class ResumeState {
  public:
    virtual ~ResumeState() = default;
    const std::uint8_t* data = nullptr;  // the bytes it reads
    std::size_t size = 0;
    std::size_t pages = 0;    // pages met so far
    std::int64_t pixels = 0;  // their pixels, for the limit of the whole file
};

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::string extension;  // lower case, without the dot
    DecodeLimits limits;
    // Where a decoder finds and leaves its state for the next request (the
    // same bytes, a later page); null when the caller keeps none.
    std::unique_ptr<ResumeState>* resume = nullptr;
    // Told of the rows as they are decoded; null for none.
    RowObserver* rows = nullptr;
};

// Throws DecodeError when the size is not allowed.
void CheckSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

// Which pages a caller wants of a file.
struct PageRequest {
    int page = -1;            // every page (-1), or only this one's pixels
    bool sizes_only = false;  // no pixels at all: the sizes of every page
    // The caller fits the picture into reduce_to x reduce_to (0: full size):
    // a decoder may give a smaller picture, as long as it still covers that.
    int reduce_to = 0;
    // Only the page's encoder parameters are wanted: a decoder that reads
    // them from its headers (JPEG) may keep the page without its pixels.
    bool params_only = false;
};

// What a decoder yields: every page it met, in order, and the pixels of the
// pages the request wants. A decoder adds a page when it is complete: with
// push_back once decoded (the pixels are dropped at once when not wanted),
// or with Skip when its size is known and its pixels were not wanted.
class Pictures {
  public:
    Pictures() = default;
    explicit Pictures(const PageRequest& request) : request_(request) {}

    // The decoder goes on after `pages` pages of `pixels` pixels met before.
    void StartAfter(std::size_t pages, std::int64_t pixels) {
        first_ = pages;
        pixels_ = pixels;
    }

    void push_back(LoadedPicture picture, int orientation = 1);
    void Skip(int width, int height, int orientation = 1);
    // Whether the next page's pixels are wanted.
    bool WantsNext() const;
    // True when no later page is wanted: a decoder may stop reading.
    bool Done() const;
    // Pages met so far (those met before a resumed decode included).
    std::size_t size() const { return first_ + pages_.size(); }
    bool empty() const { return size() == 0; }
    // Pixels of every page met so far, for the limit of the whole file.
    std::int64_t Pixels() const { return pixels_; }
    const PageRequest& Request() const { return request_; }

    // The pages met by this decode (after those it went on from).
    std::vector<PageInfo>& Pages() { return pages_; }
    std::vector<LoadedPicture>& Kept() { return kept_; }

  private:
    PageRequest request_;
    std::vector<PageInfo> pages_;
    std::vector<LoadedPicture> kept_;
    std::size_t first_ = 0;
    std::int64_t pixels_ = 0;
};

// The state left for these bytes by an earlier request, when this request
// wants a page after those it met (the pictures then go on after them);
// null otherwise. The slot is emptied either way: a failure leaves nothing.
template <typename State>
std::unique_ptr<State> TakeResumeState(const Source& src, Pictures& out) {
    if (src.resume == nullptr || !*src.resume) return nullptr;
    std::unique_ptr<ResumeState> any = std::move(*src.resume);
    const PageRequest& request = out.Request();
    auto* state = dynamic_cast<State*>(any.get());
    if (state == nullptr || state->data != src.data || state->size != src.size ||
        request.sizes_only || request.page < 0 || std::size_t(request.page) < state->pages)
        return nullptr;
    any.release();
    out.StartAfter(state->pages, state->pixels);
    return std::unique_ptr<State>(state);
}

// Leaves the state for the next request, when the caller keeps one.
template <typename State>
void KeepResumeState(const Source& src, const Pictures& out, std::unique_ptr<State> state) {
    if (src.resume == nullptr) return;
    state->data = src.data;
    state->size = src.size;
    state->pages = out.size();
    state->pixels = out.Pixels();
    *src.resume = std::move(state);
}

using Decoder = void (*)(const Source&, Pictures&);

// Files above this size are not pictures we could show (a 200-megapixel
// picture uncompressed at 16 bits per channel is 1.2 GB).
inline constexpr std::size_t kMaxFileSize = std::size_t(2) << 30;

// Reads a regular file whole; false when it cannot (missing, a folder, a
// FIFO or device, unreadable, larger than any picture file could be). Never
// blocks on a FIFO: the file is opened without waiting and checked first.
// Defined per system (read_whole_file_posix.cpp, _win.cpp).
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Runs the decoder; a failure, or no picture at all, gives the pages met so
// far and then the placeholder. Every page gets the format name.
Pictures DecodeOrPlaceholder(const char* format, Decoder decode, const Source& src,
                             const PageRequest& request = PageRequest{});

// The pages of a file in memory as the request asks; recognised is set to
// whether the content is a picture format at all (else no pages). name is
// only used for its extension.
Pictures DecodePages(const std::uint8_t* data, std::size_t size, const std::string& name,
                     const DecodeLimits& limits, const PageRequest& request, bool* recognised,
                     std::unique_ptr<ResumeState>* resume = nullptr);
// The same for the JPEG-only loader of qv_imaging_core.
Pictures DecodeJpegPages(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                         const PageRequest& request, bool* recognised);

// Dots per inch from a count per metre (PNG, BMP), 0 when absent.
int DpiFromPerMetre(double per_metre);

// The limits for the next picture of a file: max_pixels shrunk to what the
// pages so far leave of max_total_pixels.
DecodeLimits RemainingLimits(const Pictures& so_far, const DecodeLimits& limits);

void DecodeJpeg(const Source& src, Pictures& out);
void DecodePng(const Source& src, Pictures& out);
void DecodeJpeg2000(const Source& src, Pictures& out);
void DecodeTiff(const Source& src, Pictures& out);
void DecodeGif(const Source& src, Pictures& out);
void DecodeRaw(const Source& src, Pictures& out);
void DecodeBmp(const Source& src, Pictures& out);  // BMP, DIB, RLE
void DecodeIco(const Source& src, Pictures& out);  // ICO and CUR
void DecodePcx(const Source& src, Pictures& out);
void DecodeDcx(const Source& src, Pictures& out);
void DecodeTga(const Source& src, Pictures& out);
void DecodePnm(const Source& src, Pictures& out);
void DecodeWbmp(const Source& src, Pictures& out);
void DecodePsd(const Source& src, Pictures& out);
void DecodeDicom(const Source& src, Pictures& out);  // one page per frame
void DecodeWmf(const Source& src, Pictures& out);
void DecodeHeif(const Source& src, Pictures& out);  // HEIC, HEIF and AVIF
void DecodeWebp(const Source& src, Pictures& out);  // one page per animation frame
void DecodeJxl(const Source& src, Pictures& out);

// Decodes one device-independent bitmap: data starts at its information
// header. pixel_offset is where its pixels start, 0 for right after the
// header and the colour table. For an icon image the height counts the
// transparency mask too; transparent pixels become white.
LoadedPicture DecodeDib(const std::uint8_t* data, std::size_t size, std::size_t pixel_offset,
                        bool icon, const DecodeLimits& limits);

}  // namespace qv::imaging::detail
