/*
 * Checks that per-slide settings lines parse into view, effect, duration, motion, ease and unknown
 * fields and format back in canonical form. It checks that the Slides.txt member reader keeps
 * lines it cannot read and reports each by line number. It checks that a list asks for the member
 * only when a slide differs from the defaults or an automatic-motion seed is set. It checks that
 * WritePackage and ReadPackage carry the member through byte for byte. Package round trips compare
 * whole files, so a change in how an unchanged line is written would show up.
 */
#include "common/slide_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/container.h"
#include "common/package.h"
#include "common/text_members.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
using Lines = std::vector<std::string>;

TEST(SlideSettings, FieldsParseAndFormatCanonically) {
    const SlideSettings s =
        ParseSlideSettings("view=2.5 effect=7 duration=1500 motion=0,0,1,1>0.25,0.1,0.5,0.5 "
                           "ease=smooth colour=red");
    // View is held in tenths: 2.5 becomes 25.
    EXPECT_EQ(s.viewTenths, 25);
    EXPECT_EQ(s.effect, 7);
    EXPECT_EQ(s.durationMs, 1500);
    ASSERT_TRUE(s.motion);
    EXPECT_EQ(s.motion->start, (FrameRect{0, 0, 1, 1}));
    EXPECT_EQ(s.motion->end, (FrameRect{0.25, 0.1, 0.5, 0.5}));
    EXPECT_EQ(s.ease, Ease::kSmooth);
    // The field that is not recognised is kept as written and comes last in the formatted line.
    EXPECT_EQ(s.unknownFields, Lines{"colour=red"});
    EXPECT_EQ(FormatSlideSettings(s),
              "view=2.5 effect=7 duration=1500 motion=0,0,1,1>0.25,0.1,0.5,0.5 ease=smooth "
              "colour=red");
    // An empty line gives all defaults.
    EXPECT_EQ(ParseSlideSettings(""), SlideSettings{});
    EXPECT_EQ(ParseSlideSettings("view=100.0").viewTenths, 1000);
    EXPECT_EQ(ParseSlideSettings("view=0.5").viewTenths, 5);
    // A fraction that is not a short decimal still reads back exactly.
    const double third = 1.0 / 3;
    // The decimal for one third must carry enough digits that strtod gives back the identical
    // double.
    EXPECT_EQ(std::strtod(FormatFraction(third).c_str(), nullptr), third);
    // Tiny fractions and negative zero are written as plain decimals, so the
    // line reads back (an exponent or a sign would make the line bad).
    EXPECT_EQ(FormatFraction(1e-5), "0.00001");
    EXPECT_EQ(FormatFraction(-0.0), "0");
    // Each start rectangle keeps x + width at 0.5 whatever the tiny value is, and the end
    // rectangle starts at negative zero to check that its sign is not written.
    for (const double tiny : {1e-5, 5.551115123125783e-17, 3e-300}) {
        SlideSettings t;
        t.motion = Motion{{tiny, 0.5, 0.5 - tiny, 0.5}, {-0.0, 0, 1, 1}};
        const std::string line = FormatSlideSettings(t);
        const SlideSettings back = ParseSlideSettings(line);
        ASSERT_TRUE(back.motion) << line;
        // Below 1e-80 the value is expected back as 0, so 3e-300 reads as 0 while 1e-5 and the
        // 5.55e-17 value come back exactly.
        EXPECT_EQ(back.motion->start.x, tiny < 1e-80 ? 0.0 : tiny) << line;
    }
}

TEST(SlideSettings, BadFieldsAreRefusedWithTheField) {
    // Each entry breaks one rule: a view below, above or finer than the accepted tenths; an effect
    // of 0, of 213 or written as 1e2; a duration just outside the range; a motion with one
    // rectangle or three numbers; a rectangle running past the right edge (0.5 + 0.6), of zero
    // width, holding nan or negative zero; a repeated field; no '='; or no name.
    const char* bad[] = {"view=0.4",       "view=100.1", "view=2.55",     "view=-1",
                         "view=",          "effect=0",   "effect=213",    "effect=1e2",
                         "duration=249",   "duration=10001", "ease=fast", "motion=0,0,1,1",
                         "motion=0,0,1>0,0,1,1", "motion=0.5,0,0.6,1>0,0,1,1",
                         "motion=0,0,0,1>0,0,1,1", "motion=nan,0,1,1>0,0,1,1",
                         "motion=-0,0,1,1>0,0,1,1", "view=2 view=3", "novalue", "=3"};
    for (const char* line : bad) {
        try {
            ParseSlideSettings(line);
            ADD_FAILURE() << line << " was accepted";
        } catch (const std::runtime_error& e) {
            // The message quotes the faulty field.
            const std::string text = line;
            // The field is the text after the last space, so for "view=2 view=3" the message must
            // quote the repeated "view=3".
            const std::string field = text.substr(text.rfind(' ') == std::string::npos ? 0 : text.rfind(' ') + 1);
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

TEST(SlideSettings, MemberKeepsReadLinesAndReportsBadOnesByNumber) {
    const Lines member{"Quorvane slides 1", "auto-motion=42", "view=2.50  effect=7",
                       "", "view=abc", "motion=0,0,1,1>0.1,0.1,0.8,0.8 future=1"};
    // After the header and auto-motion lines, the four lines that remain become slides 0 to 3, the
    // empty line included.
    const SlideSettingsReading r = ParseSlideLines(member);
    EXPECT_EQ(r.list.autoMotionSeed, 42u);
    ASSERT_EQ(r.list.slides.size(), 4u);
    EXPECT_EQ(r.list.At(0).viewTenths, 25);
    EXPECT_EQ(r.list.At(1), SlideSettings{});
    EXPECT_EQ(r.list.At(2), SlideSettings{});  // the faulty line plays as the show
    EXPECT_EQ(r.list.At(3).unknownFields, Lines{"future=1"});
    // An index past the end reads as default settings.
    EXPECT_EQ(r.list.At(9), SlideSettings{});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("Slides.txt line 5: \"view=abc\"", 0), 0u) << r.errors[0];

    // Unchanged lines come back byte for byte; a changed one in canonical form.
    EXPECT_EQ(SlideMemberLines(r.list), member);
    SlideSettingsList changed = r.list;
    SlideSettings s = changed.At(0);
    s.durationMs = 500;
    changed.Set(0, s);
    // Setting slide 6 beyond the end fills slides 4 and 5 with empty lines: 2 header lines + 7
    // slides = 9.
    changed.Set(6, ParseSlideSettings("effect=3"));
    const Lines written = SlideMemberLines(changed);
    // Only the changed slide is written in canonical form: "2.5" with single spaces.
    EXPECT_EQ(written[2], "view=2.5 effect=7 duration=500");
    EXPECT_EQ(written.size(), 9u);
    EXPECT_EQ(written[7], "");
    EXPECT_EQ(written[8], "effect=3");

    // Each member here is broken as a whole (empty, version 2, auto-motion after a slide, or a
    // seed too large), and each gives one error and no seed.
    for (const Lines& broken : {Lines{}, Lines{"Quorvane slides 2", "view=3"},
                                Lines{"Quorvane slides 1", "view=3", "auto-motion=1"},
                                Lines{"Quorvane slides 1", "auto-motion=99999999999"}}) {
        const SlideSettingsReading b = ParseSlideLines(broken);
        EXPECT_EQ(b.errors.size(), 1u);
        EXPECT_FALSE(b.list.autoMotionSeed);
    }
}

TEST(SlideSettings, NeedsMemberOnlyWithSettingsOrAutomaticMotion) {
    SlideSettingsList list;
    EXPECT_FALSE(list.NeedsMember());
    list.Set(3, {});
    EXPECT_FALSE(list.NeedsMember());
    list.Set(3, ParseSlideSettings("ease=linear"));
    EXPECT_TRUE(list.NeedsMember());
    list.Set(3, {});
    EXPECT_FALSE(list.NeedsMember());
    // The seed is optional, so 0 still counts as set and needs the member.
    list.autoMotionSeed = 0;
    EXPECT_TRUE(list.NeedsMember());
}

namespace {

PackageContent TwoPictures() {
    PackageContent content;
    content.pictureCount = 2;
    content.writePicture = [](int n, const std::string& path) {
        WriteFile(path, "JPEG picture " + std::to_string(n));
    };
    content.effectLines = {"1. Cross Fade"};
    return content;
}

Lines MemberNames(const std::string& package) {
    Lines names;
    for (const ContainerEntry& e : ListContainer(package)) names.push_back(e.name);
    return names;
}

}  // namespace

TEST(SlideSettingsPackage, MemberOnlyWhenNeededAndRoundTripsByteExact) {
    TempDir dir;
    PackageContent plain = TwoPictures();
    WritePackage(plain, dir / "w1", dir / "plain.qv2");
    EXPECT_EQ(MemberNames(dir / "plain.qv2"),
              (Lines{"CompImage.qvt", "Transitions.txt", "Preferences.txt"}));
    SlideshowPackage read = ReadPackage(dir / "plain.qv2", dir / "r1");
    EXPECT_FALSE(read.slides.NeedsMember());
    EXPECT_TRUE(read.slideErrors.empty());
    plain.slides = read.slides;
    WritePackage(plain, dir / "w2", dir / "plain2.qv2");
    // Without the member, saving what was read gives the same bytes.
    EXPECT_EQ(ReadFile(dir / "plain.qv2"), ReadFile(dir / "plain2.qv2"));

    // A hand-written member, odd spacing and a faulty line included, is
    // written back exactly; the faulty line is reported and the rest opens.
    const std::string member =
        "Quorvane slides 1\r\nauto-motion=7\r\nview=3.0  motion=0,0,1,1>0.5,0.5,0.5,0.5\r\n"
        "duration=x\r\n";
    WriteFile(dir / "Slides.txt", member);
    std::filesystem::create_directories(dir / "parts");
    UnpackFiles(dir / "plain.qv2", dir / "parts");
    PackFiles({dir / "parts/CompImage.qvt", dir / "parts/Transitions.txt",
               dir / "parts/Preferences.txt", dir / "Slides.txt"},
              dir / "with.qv2");
    read = ReadPackage(dir / "with.qv2", dir / "r2");
    EXPECT_EQ(read.pictures.size(), 2u);
    EXPECT_EQ(read.slides.autoMotionSeed, 7u);
    EXPECT_EQ(read.slides.At(0).viewTenths, 30);
    ASSERT_EQ(read.slideErrors.size(), 1u);
    EXPECT_NE(read.slideErrors[0].find("line 4"), std::string::npos);
    PackageContent again = TwoPictures();
    again.slides = read.slides;
    WritePackage(again, dir / "w4", dir / "again.qv2");
    // The saved package equals the hand-built one byte for byte, with Slides.txt as its last
    // member.
    EXPECT_EQ(ReadFile(dir / "again.qv2"), ReadFile(dir / "with.qv2"));
    EXPECT_EQ(MemberNames(dir / "again.qv2").back(), "Slides.txt");

    // Opening a package without the member after one with it leaves no
    // settings behind.
    read = ReadPackage(dir / "plain.qv2", dir / "r2");
    EXPECT_FALSE(read.slides.NeedsMember());
}
