/*
 * Checks ElideEffectEntry, which shortens a numbered effect-list entry until a fit predicate
 * accepts it. It keeps the number whole and keeps the words that tell the entry apart from its
 * neighbours one and two rows away, marking each cut with an ellipsis. The predicate used here
 * counts UTF-8 code points, so the three-byte ellipsis counts as one character. Cases cover the
 * whole catalogue at several widths, hand-picked entries, and entries without a number or with
 * non-ASCII text.
 */
#include "editor/core/effect_entry_elide.h"

#include <gtest/gtest.h>

#include "editor/core/effect_lists.h"

namespace qv::editor {
namespace {

// Code points, the "…" counted as one.
size_t Characters(const std::string& s) {
    size_t n = 0;
    // A byte is counted unless it is a UTF-8 continuation byte (10xxxxxx), which gives the number
    // of code points.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string NameOf(const std::string& entry) {
    // The name is the text after the first ". ", without the entry's number.
    return entry.substr(entry.find(". ") + 2);
}

TEST(EffectEntryElideTest, NeighboursInTheCatalogueStayApartAtEveryWidth) {
    const std::vector<std::string> entries = EffectLists().Browser();
    ASSERT_EQ(entries.size(), 212u);
    for (size_t width : {20u, 24u, 28u, 34u}) {
        const auto fits = [width](const std::string& s) { return Characters(s) <= width; };
        std::vector<std::string> shown;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Returns the entries at the given offsets from row i and drops rows outside the list,
            // so the first and last entries get fewer neighbours.
            auto at = [&](std::initializer_list<int> offsets) {
                std::vector<std::string> rows;
                for (int offset : offsets) {
                    const long row = static_cast<long>(i) + offset;
                    if (row >= 0 && row < static_cast<long>(entries.size()))
                        rows.push_back(entries[static_cast<size_t>(row)]);
                }
                return rows;
            };
            shown.push_back(ElideEffectEntry(entries[i], at({-1, 1}), at({-2, 2}), fits));
            EXPECT_TRUE(fits(shown.back())) << shown.back();
            // An entry stays untouched exactly when it already fits.
            EXPECT_EQ(shown.back() == entries[i], fits(entries[i])) << "only what is too wide";
            EXPECT_EQ(shown.back().substr(0, shown.back().find(". ") + 2),
                      entries[i].substr(0, entries[i].find(". ") + 2))
                << "the number stays whole";
        }
        // Neighbouring names must still differ after shortening, at every width.
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_NE(NameOf(shown[i - 1]), NameOf(shown[i])) << width << ": " << shown[i];
    }
}

std::function<bool(const std::string&)> Within(size_t characters) {
    return [characters](const std::string& s) { return Characters(s) <= characters; };
}

TEST(EffectEntryElideTest, ShowsWhatTellsTheEntryFromItsNeighbours) {
    // 119 differs from 120 only in its last word and from 121 (two rows
    // away) in "Top": both show when they fit, the first word too.
    const std::string e119 = "119. Crisscross Wipe from Top Left";
    const std::vector<std::string> adjacent = {"118. Circular Wipe to Center",
                                               "120. Crisscross Wipe from Top Right"};
    const std::vector<std::string> further = {"117. Circular Wipe from Center",
                                              "121. Crisscross Wipe from Bottom Left"};
    struct Case {
        size_t width;
        const char* shown;
    };
    // As the width shrinks, "Wipe from" goes first, then "Crisscross", then "Top", and then "Left"
    // itself is cut. At 24, "119. Crisscross…Top Left" is 5+10+1+8 = 24 characters. At 9, "119. "
    // plus "…Le…" is exactly 9.
    for (const Case& c :
         {Case{40, "119. Crisscross Wipe from Top Left"},
          Case{34, "119. Crisscross Wipe from Top Left"}, Case{30, "119. Crisscross\u2026Top Left"},
          Case{24, "119. Crisscross\u2026Top Left"}, Case{19, "119. \u2026Top Left"},
          Case{13, "119. \u2026Left"}, Case{9, "119. \u2026Le\u2026"}})
        EXPECT_EQ(ElideEffectEntry(e119, adjacent, further, Within(c.width)), c.shown) << c.width;

    // At 16, "Left" separates 155 from 156 and the first word "Push" is kept as well. "155.
    // Push…Left" is 5+4+1+4 = 14 characters.
    EXPECT_EQ(
        ElideEffectEntry("155. Push and Squeeze Left",
                         {"154. Push down and Slide out", "156. Push and Squeeze Right"},
                         {"153. Push up and Slide out", "157. Push and Squeeze up"}, Within(16)),
        "155. Push\u2026Left");
    // The list's ends have a single neighbour.
    EXPECT_EQ(ElideEffectEntry("1. Alpha Beta Gamma Delta", {"2. Alpha Beta Gamma Omega"}, {},
                               Within(16)),
              "1. Alpha\u2026Delta");
}

TEST(EffectEntryElideTest, ForeignEntriesAreCutBetweenCharacters) {
    // A list read from a package may hold anything: no number, one long
    // word, text beyond ASCII, nothing that fits.
    const std::string word = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
    // A word with no number and no space is cut after five characters, so that it and the ellipsis
    // make six. Each é is two bytes, so the cut falls between characters.
    EXPECT_EQ(ElideEffectEntry(word, {}, {}, Within(6)), "\u00e9\u00e9\u00e9\u00e9\u00e9\u2026");
    // Identical names leave nothing to tell apart, so the name is simply cut to fit: "3. Sa…" is
    // six characters.
    EXPECT_EQ(ElideEffectEntry("3. Same", {"2. Same", "4. Same"}, {}, Within(6)), "3. Sa\u2026");
    const auto never = [](const std::string&) { return false; };
    // When nothing fits, the result still ends in an ellipsis. An empty entry becomes the ellipsis
    // alone, and a numbered entry keeps its number.
    EXPECT_EQ(ElideEffectEntry("", {}, {}, never), "\u2026");
    EXPECT_EQ(ElideEffectEntry("12. Long Name Here", {}, {}, never), "12. \u2026");
}

}  // namespace
}  // namespace qv::editor
