#pragma once
// The bars region shared by the bars and crisscross wipes: bands of
// min(W, H) div 50 + 1 pixels, even and odd bands growing in two phases.

#include <optional>

#include "platform/gdi/region.h"

namespace qv::fx {

// Horizontal mode (rows of bands spanning x): 0 none, 1 from the right,
// 2 from the left, 3 from both sides at once, 4 from the left then the
// right, 5 from the right then the left. Vertical mode likewise with
// columns: 1 from the bottom, 2 from the top, 3 both, 4 top then bottom,
// 5 bottom then top. The first phase lasts while the extent is at most the
// side (a <= W, b <= H).
std::optional<gdi::Region> BarsRegion(int W, int H, int a, int b, int hmode, int vmode);

}  // namespace qv::fx
