/*
 * Tests the text helpers: splitting text into lines at any break and joining them with CRLF,
 * strict integer parsing with a fixed error message, reading the leading number of a transition
 * line, and the six-line preferences format with its clamping, switches and errors.
 */
#include "common/text_members.h"

#include <gtest/gtest.h>

#include "common/preferences.h"

using namespace qv;
using Lines = std::vector<std::string>;

// Only "\r\n" pairs up, so "\n\r" is two breaks and "a\n\r" gives "a" and one empty line; a break
// at the very end adds no empty last line.
TEST(TextMembers, LinesSplitAtEveryKindOfBreakAndJoinWithCrLf) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\r", {"a", ""}},
        {"\r\n\r\n", {"", ""}},
        {"x\r\n\ny", {"x", "", "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    // Every line ends with "\r\n", the last one included.
    EXPECT_EQ(JoinLines({"2", "1000"}), "2\r\n1000\r\n");
    EXPECT_EQ(JoinLines({}), "");
}

TEST(TextMembers, IntegersAndEffectNumbers) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-16777216"), -16777216);
    EXPECT_EQ(StrToInt(" +7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), INT32_MAX);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    // Leading space and "+" are accepted, but trailing space, hex, fractions and a value just past
    // INT32_MAX are not; each error quotes the text exactly.
    for (const char* bad : {"", "-", "1.5", "12a", "2147483648", "0x10", "7 "}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
    // The number is the leading digits, with or without a ". " and a name after them; a line that
    // does not start with a digit has none.
    EXPECT_EQ(EffectNumberOfLine("7. Wipe Right to Left"), 7);
    EXPECT_EQ(EffectNumberOfLine("212. 5 Pointed Star Wipe In and Out"), 212);
    EXPECT_EQ(EffectNumberOfLine("12"), 12);
    EXPECT_EQ(EffectNumberOfLine("x. Cross Fade"), std::nullopt);
    EXPECT_EQ(EffectNumberOfLine(""), std::nullopt);
}

TEST(Preferences, WriteAndReadBackWithRangesAndSwitches) {
    EXPECT_EQ(PreferenceLines({}), (Lines{"2", "1000", "0", "0", "0", "20"}));
    PlaybackPreferences p{100, 250, -1, true, true, 200};
    EXPECT_EQ(ParsePreferenceLines(PreferenceLines(p)), p);

    // Only 1 turns a switch on; values outside a control's range are clamped;
    // lines after the sixth are ignored.
    PlaybackPreferences q = ParsePreferenceLines({"1", "20000", "255", "2", "-1", "0", "junk"});
    // Traced: 1 rises to 2, 20000 falls to 10000, 255 passes unchanged, "2" is not 1 so that
    // switch stays off, and 0 rises to 4.
    EXPECT_EQ(q, (PlaybackPreferences{2, 10000, 255, false, false, 4}));
    q = ParsePreferenceLines({"101", "100", "0", "1", "1", "201"});
    EXPECT_EQ(q, (PlaybackPreferences{100, 250, 0, true, true, 200}));

    EXPECT_THROW(ParsePreferenceLines({"2", "1000", "0", "0", "0"}), std::runtime_error);
    EXPECT_THROW(ParsePreferenceLines({"2", "1000", "black", "0", "0", "20"}), std::runtime_error);
}

TEST(Preferences, TooFewLinesAreCountedInWords) {
    // The count is written in digits, with "line" for one, and six is spelled out.
    const std::pair<Lines, const char*> cases[] = {
        {{}, "Preferences.txt holds 0 lines; six are needed"},
        {{"2"}, "Preferences.txt holds 1 line; six are needed"},
        {{"2", "1000"}, "Preferences.txt holds 2 lines; six are needed"},
    };
    for (const auto& [lines, message] : cases) {
        try {
            ParsePreferenceLines(lines);
            ADD_FAILURE() << "no error for " << lines.size() << " lines";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}
