/*
 * Tests the widget-free rules behind the text dialog: font height as a percentage of picture
 * height, and box width from font height and text length. It also covers round-half-to-even, the
 * percent shown for a given font height, the eight font-style items, which object the controls
 * show, the colour preview size and the font family list.
 */
#include "editor/dialogs/core/text_rules.h"

#include <gtest/gtest.h>

#include "editor/dialogs/core/preview_size.h"

namespace qv::editor {
namespace {

TEST(FontHeightRule, SizesFromPictureHeightAndPercentage) {
    struct Case {
        // Widths come from the unrounded height. For example, 25 rows at 10% is 2.5, which gives
        // 2.5 · 6.5 = 16.25 and a width of 16, not 2 · 6.5 = 13.
        int pictureHeight, percent, fontHeight, newWidth, changedWidth15;
    };
    const Case cases[] = {
        {600, 10, 60, 390, 390},   // the default object
        {600, 20, 120, 780, 780},  // Font Height moved to 20
        {25, 10, 2, 16, 16},       // 2.5 -> 2 and 16.25 -> 16
        {35, 10, 4, 23, 23},       // 3.5 -> 4 and 22.75 -> 23
        {1, 1, 0, 0, 0},           // 0.01 and 0.065 round to 0
        {32768, 50, 16384, 106496, 106496},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureHeight << " px at " << c.percent << "%");
        EXPECT_EQ(FontHeightFor(c.pictureHeight, c.percent), c.fontHeight);
        EXPECT_EQ(NewBoxWidthFor(c.pictureHeight, c.percent), c.newWidth);
        EXPECT_EQ(ChangedBoxWidthFor(c.pictureHeight, c.percent, 15), c.changedWidth15);
    }
}

TEST(FontHeightRule, LaterChangesScaleTheWidthWithTheTextLength) {
    // 600 * 0.2 * 4 * 6.5 / 15 = 208; 30 characters double the default width.
    EXPECT_EQ(ChangedBoxWidthFor(600, 20, 4), 208);
    EXPECT_EQ(ChangedBoxWidthFor(600, 20, 30), 1560);
    // An empty text gives a zero-width box.
    EXPECT_EQ(ChangedBoxWidthFor(600, 20, 0), 0);
}

TEST(FontHeightRule, HalvesGoToTheEvenNeighbour) {
    // Exact halves go to the even neighbour in both signs, and anything just above a half rounds
    // up. This is why 2.5 gives 2 and 3.5 gives 4 above.
    EXPECT_EQ(NearestEven(0.5L), 0);
    EXPECT_EQ(NearestEven(1.5L), 2);
    EXPECT_EQ(NearestEven(2.5L), 2);
    EXPECT_EQ(NearestEven(-2.5L), -2);
    EXPECT_EQ(NearestEven(2.5000001L), 3);
}

TEST(FontHeightRule, PercentageOfAFontHeightStaysInTheControlsRange) {
    EXPECT_EQ(FontPercentFor(60, 600), 10);
    EXPECT_EQ(FontPercentFor(63, 600), 10);  // 10.5 -> 10
    EXPECT_EQ(FontPercentFor(69, 600), 12);  // 11.5 -> 12
    // Results are clamped to the control's range of 1 to 50, so 0 rows become 1 and 600 of 600
    // (100%) becomes 50; a zero picture height gives kDefaultFontPercent.
    EXPECT_EQ(FontPercentFor(0, 600), 1);
    EXPECT_EQ(FontPercentFor(600, 600), 50);
    EXPECT_EQ(FontPercentFor(60, 0), kDefaultFontPercent);  // no picture
}

TEST(FontStyleItems, EveryItemMapsToItsStylesAndBack) {
    ASSERT_EQ(FontStyleItems().size(), 8u);
    EXPECT_EQ(FontStyleItems()[0], "Normal");
    EXPECT_EQ(FontStyleItems()[7], "Bold,Italic,Underline");
    // Every index round-trips through StylesOfItem and ItemOfStyles; indices outside 0 to 7 give
    // no value.
    for (int i = 0; i < 8; ++i) {
        const std::optional<FontStyles> styles = StylesOfItem(i);
        ASSERT_TRUE(styles.has_value()) << i;
        EXPECT_EQ(ItemOfStyles(*styles), i);
    }
    EXPECT_EQ(*StylesOfItem(3), (FontStyles{true, false, true}));
    EXPECT_EQ(*StylesOfItem(5), (FontStyles{false, true, true}));
    EXPECT_FALSE(StylesOfItem(-1).has_value());
    EXPECT_FALSE(StylesOfItem(8).has_value());
}

TEST(SelectionRule, ControlsShowTheFirstSelectedObject) {
    const TextAttributes first{"Serif A", 120, {true, true, false}, {255, 0, 0}, 100, true};
    const TextAttributes second{"Sans B", 30, {}, {0, 0, 255}, 255, false};
    // 120 rows of 600 show as 20%, and bold with italic maps to item 6; the second object's values
    // are ignored. An empty selection gives no controls at all.
    const std::optional<TextControls> controls = ControlsForSelection({first, second}, 600);
    ASSERT_TRUE(controls.has_value());
    EXPECT_EQ(*controls, (TextControls{"Serif A", 20, 6, {255, 0, 0}, 100, true}));
    EXPECT_FALSE(ControlsForSelection({}, 600).has_value());
}

TEST(ColorPreviewSize, WidthIs521AndHeightFollowsTheProportions) {
    // The width is fixed at 521 and the height scales with it: 800 · 521 / 1042 = 400, and 300 ·
    // 521 / 400 = 390.75 gives 390, so smaller pictures are enlarged.
    EXPECT_EQ(ColorPreviewSize(1042, 800), (PreviewSize{521, 400}));
    EXPECT_EQ(ColorPreviewSize(400, 300), (PreviewSize{521, 390}));  // 390.75, enlarged
    EXPECT_EQ(ColorPreviewSize(521, 521), (PreviewSize{521, 521}));
    // 3 · 521 / 5000 is about 0.31, which is raised to one row.
    EXPECT_EQ(ColorPreviewSize(5000, 3), (PreviewSize{521, 1}));  // at least one row
    // A very tall, narrow picture would need a preview that cannot exist.
    EXPECT_EQ(ColorPreviewSize(2, 32768), (PreviewSize{521, kMaxPreviewHeight}));
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {

// Family names as the desktop's pickers show them: no foundry tag, each once.
TEST(FontFamilyItems, FoundryTagsAreLeftOutAndEachFamilyListedOnce) {
    // Only a trailing bracketed tag after a space is removed; a name that is all brackets, or has
    // brackets inside, stays as it is. Names that differ only in case are kept once, as the first
    // spelling seen, and the empty name is dropped. The list is sorted without regard to case,
    // which puts '[' before letters.
    EXPECT_EQ(FontFamilyItems({"Nimbus Sans [UKWN]", "C059 [UKWN]", "C059 [URW]", "DejaVu Sans",
                               "carlito", "Carlito", "Odd [Name] Font", "[Bracketed]", ""}),
              (std::vector<std::string>{"[Bracketed]", "C059", "carlito", "DejaVu Sans",
                                        "Nimbus Sans", "Odd [Name] Font"}));
}

}  // namespace qv::editor
