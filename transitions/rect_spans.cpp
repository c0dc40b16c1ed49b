// Expand, expand in, shrink, wipes, slide in and the quarters: effects whose
// rectangles are, along each axis independently, one or two spans computed
// from the side length L (W or H) and the progress length q (pw or ph). The
// effect draws the source rectangle of every pair of a horizontal and a
// vertical span into its destination rectangle.

#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

// How one axis maps source spans of N to destination spans of the frame.
enum class Axis {
    Full,           // (0, L) to (0, L)
    Start,          // (0, q) in place
    End,            // (L - q, q) in place
    Centre,         // ((L - q) div 2, q) in place
    Ends,           // d = q div 2: (0, d) and (L - d, d) in place
    GrowStart,      // all of N into (0, q)
    GrowEnd,        // all of N into (L - q, q)
    GrowCentre,     // all of N into ((L - q) div 2, q)
    MagnifyStart,   // (0, q) into (0, 2L - q)
    MagnifyEnd,     // (L - q, q) into (q - L, 2L - q)
    MagnifyCentre,  // ((L - q) div 2, q) into (q - L, 3L - 2q)
    Halves,         // d = q div 2, s = L div 2: (0, s) into (0, d), (s, s) into (L - d, d)
    SlideStart,     // (0, L) to q - L
    SlideEnd,       // (0, L) to L - q
};

enum class Draw { Copy, Stretch };

struct SpanRow {
    int number;
    Draw draw;
    Axis horizontal;
    Axis vertical;
};

struct Span {
    int source;
    int sourceLength;
    int dest;
    int destLength;  // equal to sourceLength for copies
};

struct Spans {
    Span span[2];
    int count;
};

Spans SpansOf(Axis axis, int L, int q) {
    int d = q / 2;
    switch (axis) {
        case Axis::Full:
            return {{{0, L, 0, L}}, 1};
        case Axis::Start:
            return {{{0, q, 0, q}}, 1};
        case Axis::End:
            return {{{L - q, q, L - q, q}}, 1};
        case Axis::Centre:
            return {{{(L - q) / 2, q, (L - q) / 2, q}}, 1};
        case Axis::Ends:
            return {{{0, d, 0, d}, {L - d, d, L - d, d}}, 2};
        case Axis::GrowStart:
            return {{{0, L, 0, q}}, 1};
        case Axis::GrowEnd:
            return {{{0, L, L - q, q}}, 1};
        case Axis::GrowCentre:
            return {{{0, L, (L - q) / 2, q}}, 1};
        case Axis::MagnifyStart:
            return {{{0, q, 0, 2 * L - q}}, 1};
        case Axis::MagnifyEnd:
            return {{{L - q, q, q - L, 2 * L - q}}, 1};
        case Axis::MagnifyCentre:
            return {{{(L - q) / 2, q, q - L, 3 * L - 2 * q}}, 1};
        case Axis::Halves: {
            int s = L / 2;
            return {{{0, s, 0, d}, {s, s, L - d, d}}, 2};
        }
        case Axis::SlideStart:
            return {{{0, L, q - L, L}}, 1};
        case Axis::SlideEnd:
            return {{{0, L, L - q, L}}, 1};
    }
    return {{}, 0};
}

void DrawSpans(const EffectArgs& args, const SpanRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const Spans xs = SpansOf(row.horizontal, W, p.pw);
    const Spans ys = SpansOf(row.vertical, H, p.ph);
    for (int i = 0; i < xs.count; ++i) {
        for (int j = 0; j < ys.count; ++j) {
            const Span& x = xs.span[i];
            const Span& y = ys.span[j];
            if (row.draw == Draw::Copy)
                args.canvas.Copy(x.dest, y.dest, args.next, x.source, y.source, x.sourceLength,
                                 y.sourceLength);
            else
                args.canvas.Stretch(x.dest, y.dest, x.destLength, y.destLength, args.next, x.source,
                                    y.source, x.sourceLength, y.sourceLength);
        }
    }
}

// Short names for the table (spelled out rather than `using enum`, which
// g++ 10, the compiler of the exported player's build, does not know).
constexpr Axis Full = Axis::Full, Start = Axis::Start, End = Axis::End, Centre = Axis::Centre,
               Ends = Axis::Ends, GrowStart = Axis::GrowStart, GrowEnd = Axis::GrowEnd,
               GrowCentre = Axis::GrowCentre, MagnifyStart = Axis::MagnifyStart,
               MagnifyEnd = Axis::MagnifyEnd, MagnifyCentre = Axis::MagnifyCentre,
               Halves = Axis::Halves, SlideStart = Axis::SlideStart, SlideEnd = Axis::SlideEnd;
constexpr Draw C = Draw::Copy;
constexpr Draw S = Draw::Stretch;

constexpr SpanRow kRows[] = {
    // Expand: all of N stretched into a rectangle growing from an edge,
    // a corner or a centre line.
    {31, S, GrowStart, Full},
    {32, S, GrowEnd, Full},
    {33, S, Full, GrowStart},
    {34, S, Full, GrowEnd},
    {35, S, GrowStart, GrowStart},
    {36, S, GrowEnd, GrowStart},
    {37, S, GrowStart, GrowEnd},
    {38, S, GrowEnd, GrowEnd},
    {47, S, Full, GrowCentre},
    {48, S, GrowCentre, Full},
    // Expand in: a magnified part of N shrinks to normal size.
    {39, S, MagnifyEnd, Full},
    {40, S, MagnifyStart, Full},
    {41, S, Full, MagnifyEnd},
    {42, S, Full, MagnifyStart},
    {43, S, MagnifyCentre, Full},
    {44, S, Full, MagnifyCentre},
    {45, S, Halves, Full},
    {46, S, Full, Halves},
    // Shrink: N magnified around a corner or the centre.
    {69, S, MagnifyStart, MagnifyStart},
    {70, S, MagnifyEnd, MagnifyStart},
    {71, S, MagnifyStart, MagnifyEnd},
    {72, S, MagnifyEnd, MagnifyEnd},
    {73, S, MagnifyCentre, MagnifyCentre},
    // Wipes: N copied in place inside a growing rectangle.
    {49, C, Start, Start},
    {50, C, End, Start},
    {51, C, Start, End},
    {52, C, End, End},
    {53, C, Full, Ends},
    {54, C, Full, Centre},
    {55, C, Ends, Full},
    {56, C, Centre, Full},
    // Slide in: all of N copied at an offset.
    {65, C, SlideStart, Full},
    {66, C, SlideEnd, Full},
    {67, C, Full, SlideStart},
    {68, C, Full, SlideEnd},
    // Quarters wiped in and expanded to the centre.
    {74, C, Ends, Ends},
    {75, S, Halves, Halves},
};

// 76: each quarter slides in along its own axis (top left from the left,
// top right from the top, bottom right from the right, bottom left from the
// bottom), so the spans of the two axes do not combine.
struct QuarterSlideRow {
    int number;
};
constexpr QuarterSlideRow kQuarterSlide[] = {{76}};

void DrawQuarterSlide(const EffectArgs& args, const QuarterSlideRow&) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const int hw = W / 2, hh = H / 2, dw = p.pw / 2, dh = p.ph / 2;
    gdi::Canvas& c = args.canvas;
    c.Copy(dw - hw, 0, args.next, 0, 0, hw, hh);
    c.Copy(hw, dh - hh, args.next, hw, 0, hw, hh);
    c.Copy(W - dw, hh, args.next, hw, hh, hw, hh);
    c.Copy(0, H - dh, args.next, 0, hh, hw, hh);
}

}  // namespace

std::span<const EffectBinding> SpanEffectBindings() {
    static constexpr auto kSpans = FamilyTable<kRows, DrawSpans>::kBindings;
    static constexpr auto kSlide = FamilyTable<kQuarterSlide, DrawQuarterSlide>::kBindings;
    static constexpr auto kAll = JoinBindings(kSpans, kSlide);
    return kAll;
}

}  // namespace qv::fx
