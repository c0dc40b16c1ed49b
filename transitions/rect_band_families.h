#pragma once
// The rectangle and band effect families. Each family is one drawing routine
// plus a table of rows (one row per effect number); FamilyTable turns the
// table into registry bindings by instantiating one small routine per row,
// since an effect routine receives no parameters besides its EffectArgs.

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "transitions/effect.h"
#include "transitions/registry.h"

namespace qv::fx {

// Rows is a constexpr array whose elements have an `int number`; Draw is
// `void (const EffectArgs&, const Row&)`.
template <const auto& Rows, auto Draw>
class FamilyTable {
    template <std::size_t I>
    static void Routine(const EffectArgs& args) {
        Draw(args, Rows[I]);
    }
    template <std::size_t... I>
    static constexpr auto Make(std::index_sequence<I...>) {
        return std::array<EffectBinding, sizeof...(I)>{
            EffectBinding{Rows[I].number, &Routine<I>}...};
    }

  public:
    static constexpr auto kBindings = Make(std::make_index_sequence<std::size(Rows)>());
};

// Two binding tables one after the other.
template <std::size_t A, std::size_t B>
constexpr std::array<EffectBinding, A + B> JoinBindings(const std::array<EffectBinding, A>& a,
                                                        const std::array<EffectBinding, B>& b) {
    std::array<EffectBinding, A + B> all{};
    for (std::size_t i = 0; i < A; ++i) all[i] = a[i];
    for (std::size_t i = 0; i < B; ++i) all[A + i] = b[i];
    return all;
}

// Expand, expand in, shrink, wipes, slide in and the quarters.
std::span<const EffectBinding> SpanEffectBindings();
std::span<const EffectBinding> BuildUpBindings();
std::span<const EffectBinding> UnrollBindings();
std::span<const EffectBinding> PushBindings();
std::span<const EffectBinding> PageFlipBindings();
std::span<const EffectBinding> CurvedWipeBindings();
// Bars and crisscross wipes.
std::span<const EffectBinding> BarsBindings();
std::span<const EffectBinding> ShreddedBindings();
std::span<const EffectBinding> SpeckledBindings();
// Blinds, uneven blinds and rectangles from an edge.
std::span<const EffectBinding> BlindsBindings();

}  // namespace qv::fx
