// What the picture dialogs redo on every move of a control: the colour
// preview recomputed from its copy, and a text object's layer (with and
// without soft shadow) rebuilt while its box is dragged to a new size.
#include <benchmark/benchmark.h>

#include "editor/dialogs/core/preview_size.h"
#include "editor/dialogs/core/text_layer.h"
#include "platform/imaging/operations.h"

namespace qv::editor {
namespace {

imaging::Picture Pattern(int width, int height) {
    imaging::Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) picture.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 3);
    return picture;
}

// One slider move: a fresh copy of the 521-wide preview, adjusted.
void BM_ColorPreview(benchmark::State& state) {
    const PreviewSize size = ColorPreviewSize(4000, 3000);
    const imaging::Picture copy =
        imaging::Resample(Pattern(4000, 3000), size.width, size.height, imaging::Filter::kNearest);
    for (auto _ : state) {
        imaging::Picture preview = copy;
        imaging::AdjustBrightnessContrastSaturation(preview, 20, -30, 40);
        benchmark::DoNotOptimize(preview.Data());
    }
}
BENCHMARK(BM_ColorPreview)->Unit(benchmark::kMillisecond);

// The layer of the default text at Font Height 20 on a 600-pixel-high
// picture (box 780 x 120); argument 1 turns the soft shadow on.
void BM_TextLayer(benchmark::State& state) {
    CoverageMask mask{780 + 2 * kShadowRadius, 120 + 2 * kShadowRadius, {}};
    mask.alpha.resize(size_t(mask.width) * mask.height);
    for (size_t i = 0; i < mask.alpha.size(); ++i) mask.alpha[i] = (i / 7) % 3 ? 255 : 0;
    for (auto _ : state) {
        TextLayer layer = ComposeTextLayer(mask, {255, 255, 0}, 200, state.range(0) != 0);
        benchmark::DoNotOptimize(layer.bgra.data());
    }
}
BENCHMARK(BM_TextLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::editor

BENCHMARK_MAIN();
