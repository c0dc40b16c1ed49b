#include "transitions/shape_random.h"

#include <algorithm>

#include "transitions/complex_region.h"
#include "transitions/poly_coverage.h"
#include "transitions/row_lookup.h"
#include "transitions/shape_library.h"

namespace qv::fx {
namespace {

constexpr int kBox = -1;            // a plain square
constexpr int kExplosionFlip = -2;  // the explosion, turned on odd percents

struct Row {
    int number;
    int divisor;   // half size = min(W, H) div divisor + 1
    float factor;  // grid step = whole part of half size x factor
    int figure;
};

constexpr Row kRows[] = {
    {185, 20, 1.0f, kBox},
    {192, 12, 0.6f, kHeart},
    {193, 14, 0.4f, kFivePointedStar},
    {194, 14, 0.4f, kSixPointedStar},
    {195, 18, 0.5f, kExplosionFlip},
};

constexpr const Row& RowOf(int number) {
    return RowByNumber(kRows, number, "no random figure row for this effect number");
}

// Seeds the generator for the drawing and gives the caller's state back,
// whatever happens.
class SeedScope {
  public:
    SeedScope(RandomGenerator& random, uint32_t seed) : random_(random), saved_(random.Seed()) {
        random_.SetSeed(seed);
    }
    ~SeedScope() { random_.SetSeed(saved_); }
    SeedScope(const SeedScope&) = delete;
    SeedScope& operator=(const SeedScope&) = delete;

  private:
    RandomGenerator& random_;
    uint32_t saved_;
};

void DrawRandomFigures(const Row& row, const EffectArgs& args) {
    const RandomFigures chosen = ChooseRandomFigures(row.number, args);
    const int a = chosen.half_size;
    if (row.figure == kBox) {
        TComplexRegion boxes;
        for (const gdi::Point& c : chosen.centres)
            boxes.AddRect(c.x - a, c.y - a, c.x + a, c.y + a);
        if (auto region = boxes.CreateRegion()) RevealRegion(args, *region);
        return;
    }
    if (chosen.centres.empty()) return;
    int shape = row.figure;
    if (shape == kExplosionFlip) shape = args.percent % 2 == 0 ? kExplosion : kTurnedExplosion;
    const gdi::Region figure = ShapeRegion(shape, -a, -a, 2 * a, 2 * a);
    RevealTiles(args, figure, chosen.centres);
}

}  // namespace

RandomFigures ChooseRandomFigures(int number, const EffectArgs& args) {
    const Row& row = RowOf(number);
    const int w = args.rect.Width(), h = args.rect.Height();
    const int a = std::min(w, h) / row.divisor + 1;
    // Boxes sit on a grid of their own half size; the figures on a step of
    // a x factor, which small pictures would make 0: keep it at least 1.
    const int d = row.figure == kBox
                      ? a
                      : std::max(1, static_cast<int>(static_cast<double>(a) *
                                                     static_cast<double>(row.factor)));
    RandomFigures chosen;
    chosen.half_size = a;
    SeedScope seed(args.random, args.handle);
    for (int i = d; i - d < w; i += 2 * d)
        for (int j = d; j - d < h; j += 2 * d)
            if (args.random.Below(100) < args.percent) chosen.centres.push_back(gdi::Point{i, j});
    return chosen;
}

template <int Number>
void RandomShapeEffect(const EffectArgs& args) {
    static constexpr const Row& row = RowOf(Number);
    DrawRandomFigures(row, args);
}

template void RandomShapeEffect<185>(const EffectArgs&);
template void RandomShapeEffect<192>(const EffectArgs&);
template void RandomShapeEffect<193>(const EffectArgs&);
template void RandomShapeEffect<194>(const EffectArgs&);
template void RandomShapeEffect<195>(const EffectArgs&);

}  // namespace qv::fx
