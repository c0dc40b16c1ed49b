#pragma once
// A picture view for engine tests: remembers every frame it was shown.

#include <ostream>
#include <vector>

#include "transitions/engine.h"

namespace qv::gdi {
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
inline void PrintTo(const Bitmap& b, std::ostream* os) {
    *os << b.Width() << "x" << b.Height() << " bitmap";
    if (!b.IsEmpty()) *os << ", top left ", PrintTo(b.Pixel(0, 0), os);
}
}  // namespace qv::gdi

namespace qv::test {

class RecordingView : public fx::TransitionView {
  public:
    gdi::Color background{0, 0, 0};
    int lock = 0;
    int repaints = 0;
    std::vector<gdi::Bitmap> shown;

    gdi::Color BackgroundColor() const override { return background; }
    void LockUpdate() override { ++lock; }
    void UnlockUpdate() override {
        if (lock > 0) --lock;
    }
    void Repaint() override { ++repaints; }
    void PaintFrame(const gdi::Bitmap& bitmap) override { shown.push_back(bitmap); }
};

// A picture whose every pixel differs from its neighbours and from `seed`'s
// other pictures.
inline gdi::Bitmap Pattern(int w, int h, int seed) {
    gdi::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       gdi::Color{static_cast<uint8_t>(seed * 50 + x * 7),
                                  static_cast<uint8_t>(y * 11 + seed),
                                  static_cast<uint8_t>(x * y + seed * 3)});
    return b;
}

inline gdi::Bitmap Solid(int w, int h, gdi::Color c) {
    gdi::Bitmap b(w, h);
    b.Fill(c);
    return b;
}

}  // namespace qv::test
