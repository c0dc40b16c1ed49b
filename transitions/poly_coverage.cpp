#include "transitions/poly_coverage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv::fx {
namespace {

constexpr uint64_t kAll = ~uint64_t{0};

// Sets bits [from, to) of a row of words; from < to.
void SetBits(uint64_t* row, int from, int to) {
    const int first = from / 64, last = (to - 1) / 64;
    const uint64_t head = kAll << (from % 64);
    const uint64_t tail = kAll >> (63 - (to - 1) % 64);
    if (first == last) {
        row[first] |= head & tail;
        return;
    }
    row[first] |= head;
    for (int w = first + 1; w < last; ++w) row[w] = kAll;
    row[last] |= tail;
}

}  // namespace

TileCoverage::TileCoverage(const gdi::Rect& box)
    : box_(box.IsEmpty() ? gdi::Rect{} : box),
      words_(static_cast<size_t>(box_.Width() + 63) / 64),
      stride_(words_ + 1),
      bits_(stride_ * static_cast<size_t>(box_.Height()), 0) {}

void TileCoverage::SetRun(int row, int from, int to) {
    SetBits(Row(row), from, to);
}

// The tile is drawn once into its own bit rows; each copy that lies wholly
// inside the box horizontally is then ORed in word by word, shifted to its
// place. Copies that cross the left or right side go part by part.
void TileCoverage::AddTiles(const gdi::Region& tile, std::span<const gdi::Point> offsets) {
    if (box_.IsEmpty() || tile.IsEmpty()) return;
    const std::vector<gdi::Rect> parts = tile.Rects();
    const gdi::Rect b = tile.Bounds();
    const int tile_words = (b.Width() + 63) / 64;
    std::vector<uint64_t> image(static_cast<size_t>(tile_words) * b.Height(), 0);
    for (const gdi::Rect& p : parts)
        for (int y = p.top; y < p.bottom; ++y)
            SetBits(image.data() + static_cast<size_t>(y - b.top) * tile_words, p.left - b.left,
                    p.right - b.left);

    const int width = box_.Width();
    for (const gdi::Point& o : offsets) {
        const int x = b.left + o.x - box_.left;  // the tile's first column in the box
        const int top = std::max(b.top + o.y, box_.top),
                  bottom = std::min(b.bottom + o.y, box_.bottom);
        if (top >= bottom || x >= width || x + b.Width() <= 0) continue;
        if (x < 0 || x + b.Width() > width) {
            for (const gdi::Rect& p : parts) {
                const int l = std::max(p.left + o.x, box_.left),
                          r = std::min(p.right + o.x, box_.right);
                const int t = std::max(p.top + o.y, top), u = std::min(p.bottom + o.y, bottom);
                for (int y = t; y < u && l < r; ++y)
                    SetRun(y - box_.top, l - box_.left, r - box_.left);
            }
            continue;
        }
        const int word = x / 64, shift = x % 64;
        for (int y = top; y < bottom; ++y) {
            const uint64_t* src = image.data() + static_cast<size_t>(y - o.y - b.top) * tile_words;
            uint64_t* dst = Row(y - box_.top) + word;
            if (shift == 0) {
                for (int k = 0; k < tile_words; ++k) dst[k] |= src[k];
                continue;
            }
            for (int k = 0; k < tile_words; ++k) {
                dst[k] |= src[k] << shift;
                dst[k + 1] |= src[k] >> (64 - shift);
            }
        }
    }
}

template <typename Visit>
void TileCoverage::ForEachRun(Visit visit) const {
    for (int row = 0; row < box_.Height(); ++row) {
        const uint64_t* bits = Row(row);
        const int y = box_.top + row;
        int start = -1;  // first bit of the open run; -1 while none is open
        for (size_t w = 0; w < words_; ++w) {
            const int base = static_cast<int>(w * 64);
            int bit = 0;
            while (bit < 64) {
                // The next bit at or above `bit` that opens (set) or closes (clear) a run.
                const uint64_t look = (start < 0 ? bits[w] : ~bits[w]) & (kAll << bit);
                if (look == 0) break;
                bit = std::countr_zero(look);
                if (start < 0) {
                    start = base + bit;
                } else {
                    visit(y, box_.left + start, box_.left + base + bit);
                    start = -1;
                }
            }
        }
        if (start >= 0) visit(y, box_.left + start, box_.left + static_cast<int>(words_ * 64));
    }
}

// Rows whose runs equal the row above extend that band instead of starting
// a new one, so the boxes come out in band order.
gdi::Region TileCoverage::ToRegion() const {
    std::vector<gdi::Rect> boxes;
    size_t band_first = 0, band_size = 0;  // the band above: its boxes
    size_t row_first = 0;                  // the current row's boxes
    int current_y = box_.top - 1;
    auto close_row = [&] {
        const size_t row_size = boxes.size() - row_first;
        const bool same =
            row_size > 0 && row_size == band_size && boxes[band_first].bottom == current_y &&
            std::equal(boxes.begin() + static_cast<std::ptrdiff_t>(row_first), boxes.end(),
                       boxes.begin() + static_cast<std::ptrdiff_t>(band_first),
                       [](const gdi::Rect& a, const gdi::Rect& b) {
                           return a.left == b.left && a.right == b.right;
                       });
        if (same) {
            boxes.resize(row_first);
            for (size_t i = band_first; i < boxes.size(); ++i) boxes[i].bottom = current_y + 1;
        } else {
            band_first = row_first;
            band_size = row_size;
        }
        row_first = boxes.size();
    };
    ForEachRun([&](int y, int left, int right) {
        if (y != current_y) {
            if (boxes.size() > row_first) close_row();
            current_y = y;
        }
        boxes.push_back(gdi::Rect{left, y, right, y + 1});
    });
    if (boxes.size() > row_first) close_row();
    return gdi::Region::FromRects(boxes);
}

void TileCoverage::Reveal(const EffectArgs& args) const {
    gdi::Bitmap& frame = args.canvas.Target();
    const gdi::Rect f = frame.Bounds(), n = args.next.Bounds();
    const bool inside =
        box_.left >= std::max(f.left, n.left) && box_.top >= std::max(f.top, n.top) &&
        box_.right <= std::min(f.right, n.right) && box_.bottom <= std::min(f.bottom, n.bottom);
    if (args.canvas.HasClipRegion() || !inside) {
        RevealRegion(args, ToRegion());
        return;
    }
    constexpr int kBytes = gdi::Bitmap::kBytesPerPixel;
    ForEachRun([&](int y, int left, int right) {
        std::memcpy(frame.Row(y) + left * kBytes, args.next.Row(y) + left * kBytes,
                    static_cast<size_t>(right - left) * kBytes);
    });
}

void RevealTiles(const EffectArgs& args, const gdi::Region& tile,
                 std::span<const gdi::Point> offsets) {
    TileCoverage coverage(args.rect);
    coverage.AddTiles(tile, offsets);
    coverage.Reveal(args);
}

}  // namespace qv::fx
