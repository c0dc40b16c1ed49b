/*
 * Joins the ten family tables into one list of rectangle and band bindings, appended in the order
 * listed, built on the first call and kept for every later call.
 */
#include <vector>

#include "transitions/rect_band_families.h"
#include "transitions/registry.h"

namespace qv::fx {

// Effects 31 to 112, 119 to 132, 147 to 168 and 186 to 189, gathered from
// the family tables.
std::span<const EffectBinding> RectangleAndBandBindings() {
    static const std::vector<EffectBinding> table = [] {
        std::vector<EffectBinding> all;
        for (auto family :
             {SpanEffectBindings(), BuildUpBindings(), UnrollBindings(), PushBindings(),
              PageFlipBindings(), CurvedWipeBindings(), BarsBindings(), ShreddedBindings(),
              SpeckledBindings(), BlindsBindings()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return table;
}

}  // namespace qv::fx
