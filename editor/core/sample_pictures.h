#pragma once
// The four sample pictures of the effect previews, 179 × 179, drawn in code:
// a sunset over the sea, green hills under a blue sky, a moonlit night over
// mountains and a flower.
#include "editor/core/effect_previews.h"

namespace qv::editor {

inline constexpr int kSamplePictureSize = 179;

SamplePictures DrawSamplePictures();

}  // namespace qv::editor
