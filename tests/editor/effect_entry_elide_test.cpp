#include "editor/core/effect_entry_elide.h"

#include <gtest/gtest.h>

#include "editor/core/effect_lists.h"

namespace qv::editor {
namespace {

// Code points, the "…" counted as one.
size_t Characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string NameOf(const std::string& entry) {
    return entry.substr(entry.find(". ") + 2);
}

TEST(EffectEntryElideTest, NeighboursInTheCatalogueStayApartAtEveryWidth) {
    const std::vector<std::string> entries = EffectLists().Browser();
    ASSERT_EQ(entries.size(), 212u);
    for (size_t width : {20u, 24u, 28u, 34u}) {
        const auto fits = [width](const std::string& s) { return Characters(s) <= width; };
        std::vector<std::string> shown;
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string& previous = i > 0 ? entries[i - 1] : std::string();
            const std::string& next = i + 1 < entries.size() ? entries[i + 1] : std::string();
            shown.push_back(ElideEffectEntry(entries[i], previous, next, fits));
            EXPECT_TRUE(fits(shown.back())) << shown.back();
            EXPECT_EQ(shown.back() == entries[i], fits(entries[i])) << "only what is too wide";
            EXPECT_EQ(shown.back().substr(0, shown.back().find(". ") + 2),
                      entries[i].substr(0, entries[i].find(". ") + 2))
                << "the number stays whole";
        }
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_NE(NameOf(shown[i - 1]), NameOf(shown[i])) << width << ": " << shown[i];
    }
}

TEST(EffectEntryElideTest, KeepsTheFirstWordAndTheDistinguishingEnd) {
    const auto fits = [](const std::string& s) { return Characters(s) <= 36; };
    EXPECT_EQ(ElideEffectEntry("127. Crisscross Wipe from Left Right and Top",
                               "126. Crisscross Wipe Bounce from Bottom Right",
                               "128. Crisscross Wipe from Left Right and Bottom", fits),
              "127. Crisscross\u2026Left Right and Top");
    EXPECT_EQ(ElideEffectEntry("155. Push and Squeeze Left", "154. Push down and Slide out",
                               "156. Push and Squeeze Right",
                               [](const std::string& s) { return Characters(s) <= 16; }),
              "155. Push\u2026Left");
    // The list's ends have a single neighbour.
    EXPECT_EQ(ElideEffectEntry("1. Alpha Beta Gamma Delta", "", "2. Alpha Beta Gamma Omega",
                               [](const std::string& s) { return Characters(s) <= 16; }),
              "1. Alpha\u2026Delta");
}

TEST(EffectEntryElideTest, ForeignEntriesAreCutBetweenCharacters) {
    // A list read from a package may hold anything: no number, one long
    // word, text beyond ASCII, nothing that fits.
    const std::string word = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
    const auto fits6 = [](const std::string& s) { return Characters(s) <= 6; };
    const std::string cut = ElideEffectEntry(word, "", "", fits6);
    EXPECT_EQ(cut, "\u00e9\u00e9\u00e9\u00e9\u00e9\u2026");
    EXPECT_EQ(ElideEffectEntry("3. Same", "2. Same", "4. Same", fits6), "3. Sa\u2026");
    EXPECT_EQ(ElideEffectEntry("", "", "", [](const std::string&) { return false; }), "\u2026");
    EXPECT_EQ(ElideEffectEntry("12. Long Name Here", "", "",
                               [](const std::string&) { return false; }),
              "12. \u2026");
}

}  // namespace
}  // namespace qv::editor
