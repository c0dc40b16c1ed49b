#pragma once
// A canvas draws into one bitmap. Every operation is clipped to the bitmap's
// bounds and, when one is selected, to the clipping region; pixels outside
// are left as they were.

#include <optional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace qv::gdi {

enum class StretchMode {
    Plain,     // not used by the engine; stretches behave as Halftone
    Halftone,  // area-averaging reduction, linear enlargement (see Stretch)
};

class Canvas {
  public:
    // The bitmap must outlive the canvas; it may be resized between calls.
    explicit Canvas(Bitmap& target) : target_(&target) {}

    Bitmap& Target() { return *target_; }
    const Bitmap& Target() const { return *target_; }

    // Selects a copy of the region as the clipping region (the caller keeps
    // and may delete its own); nullptr selects none (the whole bitmap).
    void SelectClipRegion(const Region* region);
    bool HasClipRegion() const { return clip_.has_value(); }
    const Region* ClipRegion() const { return clip_ ? &*clip_ : nullptr; }

    void SetPenColor(Color color) { pen_ = color; }
    Color PenColor() const { return pen_; }

    void SetStretchMode(StretchMode mode) { stretch_mode_ = mode; }
    StretchMode GetStretchMode() const { return stretch_mode_; }

    // Block copy: for i in [0, w), j in [0, h), pixel (dx + i, dy + j) becomes
    // source pixel (sx + i, sy + j) where the destination pixel is inside the
    // bitmap and the clipping region and the source pixel is inside the
    // source. w or h <= 0 copies nothing. The source may be this canvas's own
    // bitmap, overlapping: the result is as if the whole source rectangle were
    // read before any pixel is written. One memmove per run of each row.
    void Copy(int dx, int dy, const Bitmap& source, int sx, int sy, int w, int h);
    // The whole source at (dx, dy).
    void Draw(int dx, int dy, const Bitmap& source) {
        Copy(dx, dy, source, 0, 0, source.Width(), source.Height());
    }

    // Halftone stretch of the source rectangle (sx, sy, sw, sh) into the
    // destination rectangle (dx, dy, dw, dh):
    // - dw < 0 mirrors horizontally: the destination covers the columns
    //   dx + dw + 1 ... dx and the first source column lands on column dx;
    //   dh < 0 mirrors vertically the same way. dw == 0 or dh == 0 draws
    //   nothing.
    // - The source rectangle is clipped to the source bitmap; the mapping is
    //   the one of the unclipped rectangles. Destination samples whose centre
    //   maps outside the clipped source are not drawn; the others take only
    //   clipped source samples (enlarging clamps the position into them,
    //   reducing averages the part of the interval inside them). sw or sh
    //   <= 0, before or after clipping, draws nothing.
    // - Horizontal pass, then vertical pass, each by the 1-D rule with n
    //   source and m destination samples: m == n copies; m > n takes the
    //   position u = (k + 0.5) * n / m - 0.5 and interpolates linearly; m < n
    //   averages [k * n / m, (k + 1) * n / m) weighted by coverage. Each pass
    //   rounds halves up and clamps to 0..255. Weights are fixed point (14
    //   bits; vertical blends of 2 to 4 rows keep 8 fractional bits per
    //   product), so a result may differ by 1 from exact rational arithmetic.
    // - The destination is clipped like Copy; the source may be this canvas's
    //   own bitmap (read completely before writing).
    void Stretch(int dx, int dy, int dw, int dh, const Bitmap& source, int sx, int sy, int sw,
                 int sh);
    // The whole source into the destination rectangle.
    void Stretch(int dx, int dy, int dw, int dh, const Bitmap& source) {
        Stretch(dx, dy, dw, dh, source, 0, 0, source.Width(), source.Height());
    }

    // Fills the rectangle (corners swapped into order) with the colour.
    void FillRect(const Rect& rect, Color color);

    // Pen lines. MoveTo sets the pen position. LineTo draws from the pen
    // position to (x, y) excluding the end point with the 1-pixel pen colour,
    // then moves the pen there. Only vertical and horizontal lines are
    // supported: a slanted line throws std::invalid_argument.
    void MoveTo(int x, int y) { pen_pos_ = Point{x, y}; }
    void LineTo(int x, int y);
    Point PenPosition() const { return pen_pos_; }

  private:
    Bitmap* target_;
    std::optional<Region> clip_;
    Color pen_{};
    StretchMode stretch_mode_ = StretchMode::Plain;
    Point pen_pos_{};
};

}  // namespace qv::gdi
