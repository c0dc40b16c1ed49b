#pragma once
// The size of the Color Correction dialog's preview.

namespace qv::editor {

inline constexpr int kColorPreviewWidth = 521;

struct PreviewSize {
    int width;
    int height;
    bool operator==(const PreviewSize&) const = default;
};

// Width 521 and height 521 * H / W (whole-number division, at least 1), so
// narrow pictures are enlarged as well. The height stops at the largest side
// a picture may have: a picture only a few pixels wide and very tall would
// otherwise ask for a preview that cannot be allocated.
inline constexpr int kMaxPreviewHeight = 32768;

inline PreviewSize ColorPreviewSize(int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {kColorPreviewWidth, 1};
    long long height = static_cast<long long>(kColorPreviewWidth) * pictureHeight / pictureWidth;
    if (height < 1) height = 1;
    if (height > kMaxPreviewHeight) height = kMaxPreviewHeight;
    return {kColorPreviewWidth, static_cast<int>(height)};
}

}  // namespace qv::editor
