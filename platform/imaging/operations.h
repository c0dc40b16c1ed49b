#pragma once
// Operations on whole pictures: quarter turns, resampling to a size, the
// brightness/contrast/saturation arithmetic of the colour correction dialog,
// and the placeholder
// picture the loader yields for a file it cannot decode.

#include "platform/imaging/picture.h"

namespace qv::imaging {

// Exact rearrangements: width and height swap, nothing is resampled.
Picture TurnClockwise(const Picture& src);         // "Flip Right"
Picture TurnCounterClockwise(const Picture& src);  // "Flip Left"
// The picture turned clockwise by `quarterTurns` quarters (any integer; a
// negative count turns counter-clockwise). No turn gives the picture as it is.
Picture Turned(Picture src, int quarterTurns);

enum class Filter {
    kNearest,   // each target pixel takes the nearest source pixel
    kLanczos3,  // separable Lanczos-3, widened by the reduction factor
};

// The picture at width x height (each at least 1). Nearest maps target pixel
// x to source pixel floor((x + 0.5) * src width / width), and likewise for y.
Picture Resample(const Picture& src, int width, int height, Filter filter);
// Exactly Resample(Turned(src, quarterTurns), width, height, Filter::kNearest),
// without turning the whole picture first: a thumbnail of a large turned
// picture costs only its own pixels.
Picture ResampleTurned(const Picture& src, int quarterTurns, int width, int height);

// AdjustBrightnessContrastSaturation(b, c, s), each -100 to 100
// (values outside are clamped), applied in place to every pixel.
void AdjustBrightnessContrastSaturation(Picture& picture, int brightness, int contrast,
                                        int saturation);

// Our placeholder: a large dark question mark on white, 256 x 256.
Picture PlaceholderPicture();

}  // namespace qv::imaging
