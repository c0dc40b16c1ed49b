// The halftone stretch: a horizontal pass over the source rows the vertical
// pass needs, kept in a small window of rows, then the vertical pass into the
// destination rows. Both passes use the fixed-point plans of stretch_plan.h.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/draw_boxes.h"
#include "platform/gdi/resample_rows.h"
#include "platform/gdi/stretch_plan.h"

namespace qv::gdi {

namespace {

using detail::AxisPlan;
using detail::Band;
using detail::DrawBoxes;
using detail::PlanKind;

// The part of the source rows the horizontal pass reads, and the direction
// in which the rows are visited: the row after the one being resampled is
// requested from memory ahead of time, so that a source that is not in the
// cache is streamed while the previous row is computed.
struct Prefetch {
    const detail::SourceRows& source;
    int row_begin, row_end;         // the rows used
    std::size_t byte_begin, bytes;  // the bytes of each row used
    int step;                       // +1 when the rows are visited downwards in memory, -1 upwards

    void After(int y) const {
        const int next = y + step;
        if (next < row_begin || next >= row_end) return;
        const auto* p = reinterpret_cast<const char*>(source.Row(next)) + byte_begin;
        for (std::size_t i = 0; i < bytes; i += 64) _mm_prefetch(p + i, _MM_HINT_T0);
        _mm_prefetch(p + bytes - 1, _MM_HINT_T0);
    }
};

// The horizontally resampled source rows, computed when first needed and
// dropped when no later destination row needs them. The rows asked for move
// in one direction (up or down) and span at most `capacity` rows per output.
class RowWindow {
  public:
    RowWindow(const detail::SourceRows& source, const detail::HorizontalPass& pass, int capacity,
              const Prefetch& prefetch)
        : source_(source),
          pass_(pass),
          prefetch_(prefetch),
          capacity_(capacity),
          bytes_(pass.OutputBytes()),
          storage_(pass.IsPassThrough() ? 0 : bytes_ * static_cast<std::size_t>(capacity)),
          rows_(static_cast<std::size_t>(capacity), nullptr) {}

    const std::uint8_t* Row(int r) {
        if (hi_ <= lo_) {
            Load(r);
            lo_ = r;
            hi_ = r + 1;
        } else if (r >= hi_) {
            for (int q = std::max(hi_, r - capacity_ + 1); q <= r; ++q) Load(q);
            hi_ = r + 1;
            lo_ = std::max(lo_, hi_ - capacity_);
        } else if (r < lo_) {
            for (int q = std::min(lo_ - 1, r + capacity_ - 1); q >= r; --q) Load(q);
            lo_ = r;
            hi_ = std::min(hi_, lo_ + capacity_);
        }
        return rows_[static_cast<std::size_t>(r % capacity_)];
    }

  private:
    void Load(int q) {
        const std::size_t slot = static_cast<std::size_t>(q % capacity_);
        prefetch_.After(q);
        if (pass_.IsPassThrough()) {
            rows_[slot] = pass_.PassThrough(source_.Row(q));
        } else {
            std::uint8_t* out = storage_.data() + slot * bytes_;
            pass_.Run(source_.Row(q), out);
            rows_[slot] = out;
        }
    }

    const detail::SourceRows& source_;
    const detail::HorizontalPass& pass_;
    const Prefetch& prefetch_;
    int capacity_;
    std::size_t bytes_;
    std::vector<std::uint8_t> storage_;
    std::vector<const std::uint8_t*> rows_;
    int lo_ = 0;  // rows [lo_, hi_) are loaded
    int hi_ = 0;
};

// The destination row written at step i, when the steps visit the source
// rows upwards or downwards.
int OutputAt(const AxisPlan& py, int i, bool downwards) {
    const int n = py.Size();
    return py.reversed != downwards ? n - 1 - i : i;
}

// Within one bitmap, writing the destination rows in this order is safe
// when no row is written before a later step reads it.
bool OrderIsSafe(const AxisPlan& py, int dest_top, bool downwards) {
    for (int i = 0; i + 1 < py.Size(); ++i) {
        const int written = dest_top + OutputAt(py, i, downwards);
        const auto next = static_cast<std::size_t>(OutputAt(py, i + 1, downwards));
        const bool safe =
            downwards ? written > py.first[next] + py.count[next] - 1 : written < py.first[next];
        if (!safe) return false;
    }
    return true;
}

}  // namespace

void Canvas::Stretch(int dx, int dy, int dw, int dh, const Bitmap& source, int sx, int sy, int sw,
                     int sh) {
    if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
    Bitmap& target = *target_;
    Rect limit = target.Bounds();
    if (clip_) {
        const Rect b = clip_->Bounds();
        limit = Rect{std::max(limit.left, b.left), std::max(limit.top, b.top),
                     std::min(limit.right, b.right), std::min(limit.bottom, b.bottom)};
        if (limit.IsEmpty()) return;
    }
    AxisPlan px = detail::PlanAxis(dx, dw, sx, sw, source.Width(), limit.left, limit.right);
    if (px.IsEmpty()) return;
    AxisPlan py = detail::PlanAxis(dy, dh, sy, sh, source.Height(), limit.top, limit.bottom);
    if (py.IsEmpty()) return;
    const Rect dest{px.out_begin, py.out_begin, px.out_end, py.out_end};
    const DrawBoxes boxes(ClipRegion(), dest);
    if (boxes.IsEmpty()) return;

    // A source in the destination's own bitmap is read before it is
    // overwritten: by the order of the rows (source rows upwards or
    // downwards) where that suffices, otherwise from a snapshot of the part used.
    const bool self = &source == &target;
    const Rect used{px.source_begin, py.source_begin, px.source_end, py.source_end};
    const bool overlap = self && used.left < dest.right && dest.left < used.right &&
                         used.top < dest.bottom && dest.top < used.bottom;
    std::vector<std::uint8_t> snapshot;
    const std::uint8_t* data = source.Data();
    std::size_t stride = static_cast<std::size_t>(source.Stride());
    int width = source.Width(), height = source.Height();
    bool downwards = false;
    if (overlap && !OrderIsSafe(py, dest.top, false)) downwards = OrderIsSafe(py, dest.top, true);
    if (overlap && !downwards && !OrderIsSafe(py, dest.top, false)) {
        stride = static_cast<std::size_t>(used.Width()) * 3 + detail::kReadSlack;
        snapshot.resize(stride * static_cast<std::size_t>(used.Height()));
        for (int y = used.top; y < used.bottom; ++y) {
            std::memcpy(snapshot.data() + stride * static_cast<std::size_t>(y - used.top),
                        source.Row(y) + 3 * used.left, static_cast<std::size_t>(used.Width()) * 3);
        }
        px.ShiftSource(used.left);
        py.ShiftSource(used.top);
        data = snapshot.data();
        width = used.Width();
        height = used.Height();
    }
    const detail::SourceRows rows(data, stride, width, height);
    const detail::HorizontalPass horizontal(px);
    const detail::VerticalPass vertical(py);
    // Downward output steps read the source rows upwards, unless mirrored.
    const Prefetch prefetch{rows,
                            py.source_begin,
                            py.source_end,
                            static_cast<std::size_t>(px.source_begin) * 3,
                            static_cast<std::size_t>(px.source_end - px.source_begin) * 3,
                            downwards ? -1 : 1};
    RowWindow window(rows, horizontal, py.max_taps, prefetch);

    // Per destination row, the band that clips it (rows of no band are skipped).
    const int row_count = py.Size();
    std::vector<const Band*> band_of_row(static_cast<std::size_t>(row_count), nullptr);
    for (const Band& band : boxes.Bands()) {
        for (int y = band.top; y < band.bottom; ++y)
            band_of_row[static_cast<std::size_t>(y - dest.top)] = &band;
    }
    // Rows are composed in place when nothing clips them and they cannot
    // alias their own source rows; otherwise in a scratch row.
    const bool direct = boxes.IsWholeRect() && !overlap;
    const std::size_t row_bytes = static_cast<std::size_t>(px.Size()) * 3;
    std::vector<std::uint8_t> scratch(direct ? 0 : row_bytes);
    std::vector<const std::uint8_t*> taps(static_cast<std::size_t>(py.max_taps));

    for (int i = 0; i < row_count; ++i) {
        const int o = OutputAt(py, i, downwards);
        const Band* band = band_of_row[static_cast<std::size_t>(o)];
        if (band == nullptr) continue;
        const int y = dest.top + o;
        std::uint8_t* out = direct ? target.Row(y) + 3 * dest.left : scratch.data();
        const int first = py.first[static_cast<std::size_t>(o)];
        if (py.kind == PlanKind::Copy) {
            prefetch.After(first);
            horizontal.Run(rows.Row(first), out);
        } else {
            for (int t = 0; t < py.count[static_cast<std::size_t>(o)]; ++t) {
                taps[static_cast<std::size_t>(t)] = window.Row(first + t);
            }
            vertical.Run(o, taps.data(), out, row_bytes);
        }
        if (!direct) {
            std::uint8_t* row = target.Row(y);
            for (const pixman_box32_t& box : band->boxes) {
                std::memcpy(row + 3 * box.x1, scratch.data() + 3 * (box.x1 - dest.left),
                            3 * static_cast<std::size_t>(box.x2 - box.x1));
            }
        }
    }
}

}  // namespace qv::gdi
