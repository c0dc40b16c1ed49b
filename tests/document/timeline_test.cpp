/*
 * Tests the time line's order, selection, captions and settings on small pictures whose widths
 * tell the letters apart. A drop moves the selected block in front of the target index. Removal
 * makes the next survivor current and deletes the removed entries' files in the given folder,
 * while Remove All deletes every file there. The free functions that give a drop index, a
 * thumbnail size and a shortened caption are checked on fixed numbers.
 */
#include "editor/document/timeline.h"

#include <gtest/gtest.h>

#include "tests/common/temp_dir.h"

using namespace qv;
using namespace qv::document;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// A time line of single-pixel pictures named by letter.
Timeline Letters(const std::string& letters) {
    Timeline t;
    std::vector<std::string> names;
    for (char c : letters) {
        imaging::LoadedPicture p;
        // The width is the letter's place in the alphabet, so A is 1 x 1 and C gives the size
        // caption "3 x 1".
        p.picture = imaging::Picture(static_cast<int>(c - 'A' + 1), 1);
        t.Append(std::move(p));
        names.emplace_back(1, c);
    }
    t.CaptionEntries(names);
    return t;
}

// Joins the bottom captions, so a string such as "BDACE" reads the entry order.
std::string Order(const Timeline& t) {
    std::string s;
    for (const Entry& e : t.Entries()) s += e.bottomCaption;
    return s;
}

}  // namespace

TEST(Timeline, CaptionsNumberEntriesAndShowTheirSize) {
    Timeline t = Letters("ABC");
    EXPECT_EQ(t.At(0).topCaption, "Frame 1");
    EXPECT_EQ(t.At(2).topCaption, "Frame 3");
    EXPECT_EQ(t.At(2).infoCaption, "3 x 1");
    EXPECT_EQ(t.At(1).bottomCaption, "B");
}

TEST(Timeline, DropsMoveTheSelectedBlockInFrontOfTheTarget) {
    const struct {
        std::vector<int> selected;
        int current, target;
        const char* order;
        int newCurrent;
    } cases[] = {
        {{1, 3}, 3, 0, "BDACE", 0},  // B and D dropped on A
        {{1, 3}, 1, 5, "ACEBD", 3},  // after the last entry
        {{1, 3}, 1, 4, "ACBDE", 2},  // on E
        {{0}, 0, 1, "ABCDE", 0},     // onto the right-hand neighbour: unchanged
        {{0}, 0, 2, "BACDE", 1},     // one further: one place to the right
        {{4}, 4, 0, "EABCD", 0},
    };
    // The current entry becomes the first entry of the moved block. In the first case D was
    // current, yet the result is 0, where B is. For target 4, B and D leave A C E, E is the
    // target, and the block goes in front of it: A C B D E, current 2.
    for (const auto& c : cases) {
        Timeline t = Letters("ABCDE");
        t.SetSelection(c.selected, c.current);
        t.MoveSelectedTo(c.target);
        EXPECT_EQ(Order(t), c.order) << c.target;
        EXPECT_EQ(t.Current(), c.newCurrent) << c.order;
        EXPECT_EQ(t.Selected().size(), c.selected.size());
    }
}

TEST(Timeline, RemovingSelectsTheNextSurvivorAndDeletesPackageFiles) {
    TempDir dir;
    WriteFile(dir / "B", "");
    WriteFile(dir / "C", "");
    WriteFile(dir / "Z", "");
    Timeline t = Letters("ABCDE");
    // Survivors are A D E; D, the first survivor after the removed block, becomes current at index
    // 1.
    t.SetSelection({1, 2}, 2);  // entries 2 and 3 of five
    t.RemoveSelected(dir.Path());
    EXPECT_EQ(Order(t), "ADE");
    EXPECT_EQ(t.Current(), 1);  // the entry that was 4, now 2
    EXPECT_FALSE(fs::exists(dir / "B"));
    EXPECT_FALSE(fs::exists(dir / "C"));
    EXPECT_TRUE(fs::exists(dir / "Z"));

    // E has no survivor after it, so the new last entry, D at index 1, becomes current.
    t.Select(2);  // the last one
    t.RemoveSelected(dir.Path());
    EXPECT_EQ(t.Current(), 1);  // the new last entry
    t.ClearSelection();
    t.RemoveSelected(dir.Path());  // nothing selected: nothing happens
    EXPECT_EQ(t.Count(), 2);

    fs::create_directories(dir / "sub");
    // Remove All deletes Z too, although no entry is named Z, and it leaves the sub folder.
    t.RemoveAll(dir.Path());
    EXPECT_TRUE(t.Empty());
    EXPECT_EQ(t.Current(), -1);
    EXPECT_FALSE(fs::exists(dir / "Z"));
    EXPECT_TRUE(fs::exists(dir / "sub"));  // folders stay
}

TEST(Timeline, DropTargetsThumbnailSizesAndShortenedCaptions) {
    EXPECT_EQ(DropTargetIndex(0, 0, 0, 0, 5, 5), 0);
    // With these arguments the target moves from 0 to 1 between x 203 and 204, and the scroll of
    // 408 below adds two places: 10 + 408 gives 2.
    EXPECT_EQ(DropTargetIndex(203, 10, 0, 0, 5, 5), 0);
    EXPECT_EQ(DropTargetIndex(204, 10, 0, 0, 5, 5), 1);
    EXPECT_EQ(DropTargetIndex(10, 10, 408, 0, 5, 5), 2);  // scrolled
    EXPECT_EQ(DropTargetIndex(5000, 10, 0, 0, 5, 5), 5);  // past the last entry
    EXPECT_EQ(DropTargetIndex(10, 300, 0, 0, 5, 5), 5);   // below the row

    const struct {
        int pw, ph, aw, ah;
        Size size;
    } sizes[] = {{300, 200, 200, 160, {200, 133}},
                 {100, 400, 200, 160, {40, 160}},
                 {10, 10, 200, 160, {160, 160}},
                 {5000, 1, 200, 160, {200, 1}},
                 {300, 240, 200, 160, {200, 160}}};
    for (const auto& s : sizes) {
        Size got = ThumbnailSize(s.pw, s.ph, s.aw, s.ah);
        EXPECT_EQ(got.width, s.size.width) << s.pw << "x" << s.ph;
        EXPECT_EQ(got.height, s.size.height) << s.pw << "x" << s.ph;
    }

    auto upTo = [](size_t n) { return [n](const std::string& s) { return s.size() <= n; }; };
    EXPECT_EQ(ShortenCaption("short.jpg", upTo(20)), "short.jpg");
    // The tail is kept behind "...": "...ame.jpg" is the longest such string of at most 10 bytes.
    EXPECT_EQ(ShortenCaption("a_very_long_name.jpg", upTo(10)), "...ame.jpg");
    EXPECT_EQ(ShortenCaption("abcdef", upTo(2)), "...f");  // gives up at one character
    // "...t\xc3\xa9.jpg" would be 10 bytes, and the 9-byte limit does not split the two-byte é, so
    // the t goes.
    EXPECT_EQ(ShortenCaption("x\xc3\xa9t\xc3\xa9.jpg", upTo(9)),
              "...\xc3\xa9.jpg");  // whole code points
}

TEST(Timeline, PicturesSettingsMoveWithThemAndApplyToTheSelection) {
    Timeline t = Letters("ABCD");
    t.SetSlideSettings(1, ParseSlideSettings("view=3 later=1"));
    t.SetSelection({1, 2}, 1);
    // Both selected entries get the effect and the motion, while entry 1 keeps its later=1; entry
    // 0, outside the selection, keeps the default settings.
    t.ApplyToSelected(ParseSlideSettings("effect=9 motion=0,0,1,1>0.1,0.1,0.5,0.5"));
    EXPECT_EQ(FormatSlideSettings(t.At(1).slide.settings),
              "effect=9 motion=0,0,1,1>0.1,0.1,0.5,0.5 later=1");
    EXPECT_EQ(FormatSlideSettings(t.At(2).slide.settings), "effect=9 motion=0,0,1,1>0.1,0.1,0.5,0.5");
    EXPECT_EQ(t.At(0).slide.settings, SlideSettings{});

    // Moving the block carries the settings; trailing pictures without any
    // need no line.
    t.SetSelection({1, 2}, 1);
    t.MoveSelectedTo(0);
    EXPECT_EQ(Order(t), "BCAD");
    EXPECT_EQ(t.At(0).slide.settings.effect, 9);
    // After the move the order is BCAD: A and D have no settings and come last, so only B and C
    // give slides.
    const SlideSettingsList list = t.SlideList({});
    ASSERT_EQ(list.slides.size(), 2u);
    EXPECT_EQ(SlideMemberLines(list).back(), "effect=9 motion=0,0,1,1>0.1,0.1,0.5,0.5");

    // The view time is set on every entry, selected or not.
    t.SetEveryViewTime(42);
    for (const Entry& e : t.Entries()) EXPECT_EQ(e.slide.settings.viewTenths, 42);
    EXPECT_EQ(t.At(0).slide.settings.effect, 9) << "the other settings stay";
}
