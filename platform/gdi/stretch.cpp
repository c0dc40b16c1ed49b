// The halftone stretch: a horizontal pass over the source rows the vertical
// pass needs, kept in a small window of rows, then the vertical pass into the
// destination rows. Both passes use the fixed-point plans of stretch_plan.h.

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

// The horizontally resampled source rows, computed when first needed and
// dropped when no later destination row needs them. The vertical pass asks
// for rows in ascending source order.
class RowWindow {
public:
    RowWindow(const detail::SourceRows& source, const detail::HorizontalPass& pass, int capacity)
        : source_(source), pass_(pass), capacity_(capacity),
          bytes_(pass.OutputBytes()),
          storage_(pass.IsPassThrough() ? 0 : bytes_ * static_cast<std::size_t>(capacity)),
          rows_(static_cast<std::size_t>(capacity), nullptr) {}

    // Row r of the horizontally resampled source; rows must be asked for in
    // windows [r, r + taps) that never move backwards.
    const std::uint8_t* Row(int r) {
        const std::size_t slot = static_cast<std::size_t>(r % capacity_);
        if (r >= loaded_end_) {
            for (int q = std::max(loaded_end_, r - capacity_ + 1); q <= r; ++q) Load(q);
            loaded_end_ = r + 1;
        }
        return rows_[slot];
    }

private:
    void Load(int q) {
        const std::size_t slot = static_cast<std::size_t>(q % capacity_);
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
    int capacity_;
    std::size_t bytes_;
    std::vector<std::uint8_t> storage_;
    std::vector<const std::uint8_t*> rows_;
    int loaded_end_ = 0;
};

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

    // A source inside the destination's own bitmap that the destination
    // overlaps is read completely first, into a snapshot of the part used.
    detail::SourceRows rows{source.Data(), static_cast<std::size_t>(source.Stride())};
    std::vector<std::uint8_t> snapshot;
    const Rect used{px.source_begin, py.source_begin, px.source_end, py.source_end};
    if (&source == &target && used.left < dest.right && dest.left < used.right &&
        used.top < dest.bottom && dest.top < used.bottom) {
        const std::size_t stride = (static_cast<std::size_t>(used.Width()) * 3 + 3) & ~std::size_t{3};
        snapshot.resize(stride * static_cast<std::size_t>(used.Height()));
        for (int y = used.top; y < used.bottom; ++y) {
            std::memcpy(snapshot.data() + stride * static_cast<std::size_t>(y - used.top),
                        source.Row(y) + 3 * used.left, static_cast<std::size_t>(used.Width()) * 3);
        }
        px.ShiftSource(used.left);
        py.ShiftSource(used.top);
        rows = detail::SourceRows{snapshot.data(), stride};
    }

    const detail::HorizontalPass horizontal(px, snapshot.empty() ? source.Width() : used.Width());
    const detail::VerticalPass vertical(py);
    RowWindow window(rows, horizontal, py.max_taps);

    // Per destination row, the band that clips it (rows of no band are skipped).
    const int height = py.Size();
    std::vector<const Band*> band_of_row(static_cast<std::size_t>(height), nullptr);
    for (const Band& band : boxes.Bands()) {
        for (int y = band.top; y < band.bottom; ++y) band_of_row[static_cast<std::size_t>(y - dest.top)] = &band;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(px.Size()) * 3;
    std::vector<std::uint8_t> scratch(boxes.IsWholeRect() ? 0 : row_bytes);
    std::vector<const std::uint8_t*> taps(static_cast<std::size_t>(py.max_taps));

    // Visit destination rows so that their source rows ascend.
    for (int i = 0; i < height; ++i) {
        const int o = py.reversed ? height - 1 - i : i;
        const Band* band = band_of_row[static_cast<std::size_t>(o)];
        if (band == nullptr) continue;
        const int y = dest.top + o;
        std::uint8_t* out = boxes.IsWholeRect() ? target.Row(y) + 3 * dest.left : scratch.data();
        if (py.kind == PlanKind::Copy) {
            const std::uint8_t* source_row = rows.Row(py.first[static_cast<std::size_t>(o)]);
            if (horizontal.IsPassThrough()) {
                std::memcpy(out, horizontal.PassThrough(source_row), row_bytes);
            } else {
                horizontal.Run(source_row, out);
            }
        } else {
            const int first = py.first[static_cast<std::size_t>(o)];
            for (int t = 0; t < py.count[static_cast<std::size_t>(o)]; ++t) {
                taps[static_cast<std::size_t>(t)] = window.Row(first + t);
            }
            vertical.Run(o, taps.data(), out, row_bytes);
        }
        if (!boxes.IsWholeRect()) {
            std::uint8_t* row = target.Row(y);
            for (const pixman_box32_t& box : band->boxes) {
                std::memcpy(row + 3 * box.x1, scratch.data() + 3 * (box.x1 - dest.left),
                            3 * static_cast<std::size_t>(box.x2 - box.x1));
            }
        }
    }
}

}  // namespace qv::gdi
