// Bitmaps, block copies (clipped, through regions, within one bitmap), fills
// and pen lines.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/gdi/canvas.h"
#include "tests/gdi/mask.h"

namespace qv::gdi {
namespace {

using test::Numbered;

// The copy rule pixel by pixel, reading from a snapshot of the source.
Bitmap ReferenceCopy(const Bitmap& target, const Region* clip, int dx, int dy, const Bitmap& source,
                     int sx, int sy, int w, int h) {
    // The snapshot is taken before out is written, so when source and target are the same bitmap
    // every read still sees the pixels as they were before the copy. Reading through out instead
    // would pick up pixels the same copy had just written.
    const Bitmap snapshot = source;
    Bitmap out = target;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int x = dx + i, y = dy + j, u = sx + i, v = sy + j;
            // A pixel is skipped when its destination lies outside the target, when its source
            // lies outside the source, or when it lies outside the clip. A zero or negative w or h
            // runs no iterations and changes nothing.
            if (x < 0 || y < 0 || x >= out.Width() || y >= out.Height()) continue;
            if (u < 0 || v < 0 || u >= snapshot.Width() || v >= snapshot.Height()) continue;
            if (clip && !clip->Contains(x, y)) continue;
            out.SetPixel(x, y, snapshot.Pixel(u, v));
        }
    }
    return out;
}

// A clipping region with several runs on some rows and a hole.
Region Holey() {
    // A 7 x 6 block with a 2 x 3 hole at x 2..3, y 1..3.
    Region r = Region::Combined(Region::Rectangle(0, 0, 7, 6), Region::Rectangle(2, 1, 4, 4),
                                CombineMode::Diff);
    // XOR with the column x = 5, rows 0..2, removes that column there, so rows 1 and 2 hold three
    // separate runs (0..1, 4, 6) and row 0 holds two.
    return Region::Combined(r, Region::Rectangle(5, 0, 6, 3), CombineMode::Xor);
}

TEST(Bitmap, RowsArePaddedAndResizeClears) {
    Bitmap b(5, 3);
    // Each pixel takes 3 bytes, and rows are padded to a multiple of 4: 5 pixels take 15 bytes,
    // which rounds up to 16.
    EXPECT_EQ(b.Stride(), 16);  // 15 bytes rounded up to 16
    EXPECT_EQ(b.Row(2) - b.Row(0), 32);
    b.Fill(Color{1, 2, 3});
    // The bytes are stored blue, green, red, so the last field of Color{1, 2, 3} comes first in
    // the row.
    EXPECT_EQ(b.Row(1)[0], 3);  // blue first
    EXPECT_EQ(b.Row(1)[2], 1);
    EXPECT_EQ(b.Row(1)[15], 0);  // padding untouched
    // Resizing, even to the same size, clears the pixels to black.
    b.Resize(5, 3);
    EXPECT_EQ(b.Pixel(4, 2), Color{});
    b.Resize(1, 1);
    // A single 3-byte pixel pads to a stride of 4.
    EXPECT_EQ(b.Stride(), 4);
    Bitmap moved = std::move(b);
    EXPECT_EQ(b.Width(), 0);  // NOLINT: moved-from is empty by contract
    EXPECT_EQ(moved.Width(), 1);
    EXPECT_THROW(Bitmap(-1, 4), std::invalid_argument);
}

TEST(Copy, ClipsToSourceTargetAndRegion) {
    struct Case {
        int dx, dy, sx, sy, w, h;
    };
    // The cases are: fully inside; shifted; a negative destination; a negative source origin;
    // oversized; a source running off the edge; zero width; negative height; a destination
    // entirely right of the target; a source starting at its width.
    const Case cases[] = {
        {0, 0, 0, 0, 4, 3},   {2, 1, 0, 0, 4, 3}, {-2, -1, 0, 0, 4, 3}, {1, 1, -2, -1, 6, 5},
        {4, 3, 1, 1, 10, 10}, {0, 0, 3, 2, 4, 4}, {1, 1, 0, 0, 0, 3},   {1, 1, 0, 0, 3, -2},
        {9, 0, 0, 0, 4, 3},   {0, 0, 4, 0, 2, 2},
    };
    const Bitmap source = Numbered(4, 3, 2);
    const Region holey = Holey();
    // Every case runs once unclipped and once through the multi-run region, so clipping against
    // several runs in a row is covered too.
    for (const Region* clip : {static_cast<const Region*>(nullptr), &holey}) {
        for (const Case& c : cases) {
            Bitmap target = Numbered(7, 6, 1);
            const Bitmap expected =
                ReferenceCopy(target, clip, c.dx, c.dy, source, c.sx, c.sy, c.w, c.h);
            Canvas canvas(target);
            canvas.SelectClipRegion(clip);
            canvas.Copy(c.dx, c.dy, source, c.sx, c.sy, c.w, c.h);
            EXPECT_EQ(target, expected) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy
                                        << " " << c.w << "x" << c.h << (clip ? " clipped" : "");
        }
    }
}

TEST(Copy, WithinOneBitmapReadsTheSourceFirst) {
    const Region holey = Holey();
    for (const Region* clip : {static_cast<const Region*>(nullptr), &holey}) {
        // Shifts of -3..3 by -2..2 move a 5 x 4 block over itself in every direction, including no
        // move at all. The result must match the snapshot rule whatever order the rows and columns
        // are walked in.
        for (int oy = -2; oy <= 2; ++oy) {
            for (int ox = -3; ox <= 3; ++ox) {
                Bitmap bitmap = Numbered(7, 6, 5);
                const Bitmap expected =
                    ReferenceCopy(bitmap, clip, 1 + ox, 1 + oy, bitmap, 1, 1, 5, 4);
                Canvas canvas(bitmap);
                canvas.SelectClipRegion(clip);
                canvas.Copy(1 + ox, 1 + oy, bitmap, 1, 1, 5, 4);
                EXPECT_EQ(bitmap, expected)
                    << "move " << ox << "," << oy << (clip ? " clipped" : "");
            }
        }
    }
}

TEST(Copy, SelectingAClipRegionCopiesIt) {
    Bitmap target(4, 1);
    const Bitmap white = [] {
        Bitmap b(4, 1);
        b.Fill(Color{255, 255, 255});
        return b;
    }();
    Canvas canvas(target);
    {
        const Region region = Region::Rectangle(1, 0, 3, 1);
        canvas.SelectClipRegion(&region);
    }  // the caller deletes its region; the canvas keeps its own copy
    canvas.Draw(0, 0, white);
    EXPECT_EQ(target.Pixel(0, 0), Color{});
    EXPECT_EQ(target.Pixel(1, 0), (Color{255, 255, 255}));
    EXPECT_EQ(target.Pixel(3, 0), Color{});
    // Passing nullptr removes the clip, and the whole row becomes white.
    canvas.SelectClipRegion(nullptr);
    canvas.Draw(0, 0, white);
    EXPECT_EQ(target, white);
}

TEST(PenLines, LeaveOutTheEndPointAndClip) {
    const Color pen{9, 8, 7};
    struct Case {
        Point from, to;
        std::vector<Point> drawn;
    };
    const Case cases[] = {
        {{1, 0}, {1, 3}, {{1, 0}, {1, 1}, {1, 2}}},          // down, (1, 3) left out
        {{1, 3}, {1, 0}, {{1, 3}, {1, 2}, {1, 1}}},          // up, (1, 0) left out
        {{0, 2}, {4, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},  // across the whole width
        {{-5, 1}, {2, 1}, {{0, 1}, {1, 1}}},                 // clipped to the bitmap
        {{2, 2}, {2, 2}, {}},                                // a point draws nothing
    };
    for (const Case& c : cases) {
        Bitmap bitmap(4, 4);
        Canvas canvas(bitmap);
        canvas.SetPenColor(pen);
        canvas.MoveTo(c.from.x, c.from.y);
        canvas.LineTo(c.to.x, c.to.y);
        Bitmap expected(4, 4);
        for (Point p : c.drawn) expected.SetPixel(p.x, p.y, pen);
        EXPECT_EQ(bitmap, expected)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        // The pen ends at the target point, even when nothing was drawn or the line was clipped.
        EXPECT_EQ(canvas.PenPosition(), c.to);
    }
    Bitmap bitmap(4, 4);
    Canvas canvas(bitmap);
    const Region top = Region::Rectangle(0, 0, 4, 2);
    canvas.SelectClipRegion(&top);
    canvas.SetPenColor(pen);
    canvas.MoveTo(3, 0);
    // The top-half clip cuts the vertical line after row 1.
    canvas.LineTo(3, 4);
    EXPECT_EQ(bitmap.Pixel(3, 1), pen);
    EXPECT_EQ(bitmap.Pixel(3, 2), Color{});
    // A diagonal line, here from (3, 4) to (0, 0), throws instead of drawing.
    EXPECT_THROW(canvas.LineTo(0, 0), std::invalid_argument);
}

TEST(Fill, SwappedCornersAndClipping) {
    Bitmap bitmap(5, 4);
    Canvas canvas(bitmap);
    const Region region = Region::Ellipse(0, 0, 4, 4);
    canvas.SelectClipRegion(&region);
    // The swapped corners normalise to -1..9, which covers the whole bitmap, so the filled pixels
    // are exactly those of the ellipse clip.
    canvas.FillRect(Rect{9, 9, -1, -1}, Color{1, 1, 1});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y) == (Color{1, 1, 1}), region.Contains(x, y));
    }
}

}  // namespace
}  // namespace qv::gdi
