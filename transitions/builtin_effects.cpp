#include "transitions/builtin_effects.h"

#include <cstring>

#include "transitions/effect.h"

namespace qv::fx {
namespace {

constexpr gdi::Color kRed{255, 0, 0};

void DrawWhole(gdi::Bitmap& frame, const gdi::Bitmap& source) {
    std::memcpy(frame.Data(), source.Data(), frame.SizeBytes());
}

int RoundRatio(int64_t numerator) {
    return static_cast<int>(RoundHalfEven(numerator / 1024.0));
}

// --- blends (1 to 4) -------------------------------------------------------

// One row of the background colour, W pixels long.
std::vector<uint8_t> BackgroundRow(gdi::Color c, int width) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
    }
    return row;
}

void CrossFade(BuiltinFrame& f, int32_t s) {
    BlendBytes(f.frame.Data(), f.previous.Data(), f.next.Data(), f.frame.SizeBytes(), s);
}

// Fade Out: (background * s + previous * (1024 - s)) >> 10.
void FadeOut(BuiltinFrame& f, int32_t s) {
    const auto bg = BackgroundRow(f.background, f.width);
    for (int y = 0; y < f.height; ++y)
        BlendBytes(f.frameRows[y], f.previousRows[y], bg.data(), bg.size(), s);
}

// Fade In: (background * (1024 - s) + next * s) >> 10.
void FadeIn(BuiltinFrame& f, int32_t s) {
    const auto bg = BackgroundRow(f.background, f.width);
    for (int y = 0; y < f.height; ++y)
        BlendBytes(f.frameRows[y], bg.data(), f.nextRows[y], bg.size(), s);
}

void FadeOutThenIn(BuiltinFrame& f, int32_t s) {
    if (s < 512)
        FadeOut(f, 2 * s);
    else
        FadeIn(f, 2 * s - 1024);
}

// --- wipes (5 to 12) -------------------------------------------------------

struct WipeRow {
    bool vertical;  // along the height instead of the width
    bool reverse;   // from the far edge towards 0
    bool shifts;    // extent s * L >> 10 instead of Round(s * L / 1024)
    bool line;      // a red line at the moving edge
};
constexpr WipeRow kWipes[] = {
    {false, false, true, false},  // 5 Wipe Left to Right
    {false, false, true, true},   // 6 Wipe Left to Right 2
    {false, true, false, false},  // 7 Wipe Right to Left
    {false, true, false, true},   // 8 Wipe Right to Left 2
    {true, false, false, false},  // 9 Wipe Top to Bottom
    {true, false, false, true},   // 10 Wipe Top to Bottom 2
    {true, true, false, false},   // 11 Wipe Bottom to Top
    {true, true, false, true},    // 12 Wipe Bottom to Top 2
};

void Wipe(const WipeRow& row, BuiltinFrame& f, int32_t s) {
    if (s == 0) DrawWhole(f.frame, f.previous);
    const int length = row.vertical ? f.height : f.width;
    int start = 0, extent = 0, edge = 0;
    if (row.reverse) {
        start = RoundRatio(int64_t{length} * (1024 - s));
        extent = RoundRatio(int64_t{s} * length);
        edge = start;
    } else {
        extent = row.shifts ? (s * length) >> 10 : RoundRatio(int64_t{s} * length);
        edge = extent;
    }
    if (row.vertical)
        f.canvas.Copy(0, start, f.next, 0, start, f.width, extent);
    else
        f.canvas.Copy(start, 0, f.next, start, 0, extent, f.height);
    if (!row.line) return;
    f.canvas.SetPenColor(kRed);
    if (row.vertical) {
        f.canvas.MoveTo(0, edge);
        f.canvas.LineTo(f.width, edge);
    } else {
        f.canvas.MoveTo(edge, 0);
        f.canvas.LineTo(edge, f.height);
    }
}

// --- slides from a corner (13 to 16) ---------------------------------------

struct SlideRow {
    int sx, sy;  // the sign of the offset (a, b) of the next picture
};
constexpr SlideRow kSlides[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

void Slide(const SlideRow& row, BuiltinFrame& f, int32_t s) {
    if (s == 0) DrawWhole(f.frame, f.previous);
    const int a = ((1024 - s) * f.width) >> 10, b = ((1024 - s) * f.height) >> 10;
    f.canvas.Draw(row.sx * a, row.sy * b, f.next);
}

// --- pushes and slide-outs (17 to 24) --------------------------------------

enum class Source { Previous, Next };
enum class Start { Zero, LengthMinusSplit, Split };

struct PushRow {
    bool vertical;
    bool fromEnd;        // split = (1024 - s) * L >> 10 instead of s * L >> 10
    Source firstSource;  // fills [0, split)
    Start firstStart;
    Source secondSource;  // fills [split, L)
    Start secondStart;
};
constexpr PushRow kPushes[] = {
    {false, false, Source::Next, Start::LengthMinusSplit, Source::Previous, Start::Zero},  // 17
    {false, false, Source::Next, Start::Zero, Source::Previous, Start::Zero},              // 18
    {false, true, Source::Previous, Start::LengthMinusSplit, Source::Next, Start::Zero},   // 19
    {false, true, Source::Previous, Start::Zero, Source::Next, Start::Zero},               // 20
    {true, false, Source::Next, Start::LengthMinusSplit, Source::Previous, Start::Zero},   // 21
    {true, false, Source::Next, Start::Zero, Source::Previous, Start::Zero},               // 22
    {true, true, Source::Previous, Start::LengthMinusSplit, Source::Next, Start::Zero},    // 23
    {true, true, Source::Previous, Start::LengthMinusSplit, Source::Next, Start::Split},   // 24
};

void Push(const PushRow& row, BuiltinFrame& f, int32_t s) {
    const int length = row.vertical ? f.height : f.width;
    const int split = ((row.fromEnd ? 1024 - s : s) * length) >> 10;
    auto rows = [&](Source source) -> const std::vector<uint8_t*>& {
        return source == Source::Next ? f.nextRows : f.previousRows;
    };
    auto start = [&](Start kind) {
        return kind == Start::Zero ? 0 : kind == Start::Split ? split : length - split;
    };
    const auto& first = rows(row.firstSource);
    const auto& second = rows(row.secondSource);
    const int firstStart = start(row.firstStart), secondStart = start(row.secondStart);
    if (row.vertical) {
        const size_t stride = static_cast<size_t>(f.frame.Stride());
        for (int y = 0; y < split; ++y) std::memcpy(f.frameRows[y], first[firstStart + y], stride);
        for (int y = split; y < length; ++y)
            std::memcpy(f.frameRows[y], second[secondStart + y - split], stride);
    } else {
        for (int y = 0; y < f.height; ++y) {
            std::memcpy(f.frameRows[y], first[y] + 3 * firstStart, 3 * static_cast<size_t>(split));
            std::memcpy(f.frameRows[y] + 3 * split, second[y] + 3 * secondStart,
                        3 * static_cast<size_t>(length - split));
        }
    }
}

// --- random points and boxes (25, 26) --------------------------------------

void RandomPoints(BuiltinFrame& f, int32_t s) {
    if (s == 0) {
        DrawWhole(f.frame, f.previous);
        return;
    }
    const double product = static_cast<double>(int64_t{s} * f.width);
    const auto total = static_cast<int32_t>(RoundHalfEven(product * (s / 180.0) / 1024.0));
    const int32_t added = total - f.placed;
    f.placed = total;
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* next = f.nextRows[y];
        uint8_t* out = f.frameRows[y];
        for (int32_t i = 0; i < added; ++i) {
            const int x = f.random.Below(f.width);
            std::memcpy(out + 3 * x, next + 3 * x, 3);
        }
    }
}

void RandomBoxes(BuiltinFrame& f, int32_t s) {
    if (s == 0) {
        DrawWhole(f.frame, f.previous);
        return;
    }
    const int64_t cells = (int64_t{f.width} * f.height) / 64;
    const double product = static_cast<double>(int64_t{s} * cells);
    const auto total = static_cast<int32_t>(RoundHalfEven(product * (s / 180.0) / 1024.0));
    const int32_t added = total - f.placed;
    f.placed = total;
    for (int32_t i = 0; i < added; ++i) {
        int x = f.random.Below(f.width);
        int y = f.random.Below(f.height);
        x -= x % 8;
        y -= y % 8;
        f.canvas.Copy(x, y, f.next, x, y, 8, 8);
    }
}

// --- centre effects (27 to 30) ---------------------------------------------

struct CentreRow {
    bool inward;   // shrinks the previous picture over the next one
    bool stretch;  // stretches the whole picture instead of copying a part
};
constexpr CentreRow kCentres[] = {
    {false, false},  // 27 Wipe Out from Center
    {true, false},   // 28 Wipe In to Center
    {false, true},   // 29 Expand Out from Center
    {true, true},    // 30 Expand In to Center
};

// The next picture within `area` outside `inner` (which lies inside it).
void CopyNextAround(BuiltinFrame& f, const gdi::Rect& area, const gdi::Rect& inner) {
    auto copy = [&](int l, int t, int r, int b) {
        f.canvas.Copy(l, t, f.next, l, t, r - l, b - t);
    };
    copy(area.left, area.top, area.right, inner.top);        // above
    copy(area.left, inner.bottom, area.right, area.bottom);  // below
    copy(area.left, inner.top, inner.left, inner.bottom);    // left
    copy(inner.right, inner.top, area.right, inner.bottom);  // right
}

// The frame as if the whole next picture were drawn and the rectangle
// (x, y, w, h) then covered completely by the caller. Outside the rectangle
// the previous tick drew, the frame already holds the next picture, so only
// the ring between the two is copied.
void DrawNextAround(BuiltinFrame& f, int x, int y, int w, int h) {
    const gdi::Rect now = w > 0 && h > 0 ? gdi::Rect{x, y, x + w, y + h} : gdi::Rect{x, y, x, y};
    const gdi::Rect& before = f.centre;
    const bool inside = !before.IsEmpty() && now.left >= before.left && now.top >= before.top &&
                        now.right <= before.right && now.bottom <= before.bottom;
    if (inside) {
        CopyNextAround(f, before, now);
    } else {
        CopyNextAround(f, gdi::Rect{0, 0, f.width, f.height}, now);
    }
    f.centre = now.IsEmpty() ? gdi::Rect{0, 0, 0, 0} : now;
}

void Centre(const CentreRow& row, BuiltinFrame& f, int32_t s) {
    const gdi::Bitmap& over = row.inward ? f.previous : f.next;
    const int d = row.inward ? 1024 - s : s;
    const int cw = f.width / 2, ch = f.height / 2;
    const int x = cw - ((d * cw) >> 10), y = ch - ((d * ch) >> 10);
    const int w = (d * f.width) >> 10, h = (d * f.height) >> 10;
    if (row.inward)
        DrawNextAround(f, x, y, w, h);
    else if (s == 0)
        DrawWhole(f.frame, f.previous);
    if (row.stretch) {
        if (w != 0 && h != 0) f.canvas.Stretch(x, y, w, h, over);
    } else {
        f.canvas.Copy(x, y, over, x, y, w, h);
    }
}

}  // namespace

void DrawBuiltinEffect(int effect, BuiltinFrame& f, int32_t s) {
    switch (effect) {
        case 1:
            return CrossFade(f, s);
        case 2:
            return FadeOut(f, s);
        case 3:
            return FadeIn(f, s);
        case 4:
            return FadeOutThenIn(f, s);
        case 25:
            return RandomPoints(f, s);
        case 26:
            return RandomBoxes(f, s);
        default:
            break;
    }
    if (effect >= 5 && effect <= 12) return Wipe(kWipes[effect - 5], f, s);
    if (effect >= 13 && effect <= 16) return Slide(kSlides[effect - 13], f, s);
    if (effect >= 17 && effect <= 24) return Push(kPushes[effect - 17], f, s);
    if (effect >= 27 && effect <= 30) return Centre(kCentres[effect - 27], f, s);
}

}  // namespace qv::fx
