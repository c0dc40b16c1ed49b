// The player's form over a fake host: loading a package step by step, the
// failures that stop it, the run it starts and the closing clean-up.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/audio/wave_volume.h"
#include "platform/host/fake_host.h"
#include "platform/imaging/operations.h"
#include "player/slideshow_unit.h"
#include "tests/audio/song_fixtures.h"
#include "tests/common/temp_dir.h"
#include "tests/player/package_fixture.h"

using namespace qv;
using namespace qv::player;
using qv::test::RawPackage;
using qv::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Records what the form asks of the window so the tests can check order and counts: every status
// text, every progress position, and one counter per run-state entry, run-state exit, close and
// run-view preparation.
struct Window : PlayerWindow {
    std::vector<std::string> statuses;
    std::vector<int> positions;
    bool progressVisible = false;
    int enters = 0, leaves = 0, closes = 0, prepares = 0;
    gdi::Color prepared{};
    void SetStatusText(const std::string& text) override { statuses.push_back(text); }
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    void SetProgress(int position, int maximum) override {
        positions.push_back(position);
        // Loading has five steps, so every progress call must use a maximum of 5. The positions
        // run 1 to 5, then 0 once the bar is hidden.
        EXPECT_EQ(maximum, 5);
    }
    void EnterRunState() override { ++enters; }
    void LeaveRunState() override { ++leaves; }
    void Repaint() override {}
    void Close() override { ++closes; }
    void PrepareRunView(gdi::Color background) override {
        // The run view must be prepared while the form is still outside its run state. Any
        // preparation after EnterRunState fails here.
        EXPECT_EQ(enters, 0);  // while the banner still shows
        ++prepares;
        prepared = background;
    }
};

// Keeps only the centre pixel of the last non-empty bitmap presented. The decoding test compares
// it with the colour of the slide on show.
struct Screen : playback::ViewPresenter {
    gdi::Color centre{};
    void Present(const gdi::Bitmap& b) override {
        if (!b.IsEmpty()) centre = b.Pixel(b.Width() / 2, b.Height() / 2);
    }
};

// Builds the form over the fake host, the recording window and screen, and a silent audio output.
// The constructor then calls FormCreate, FormShow and FormActivate in that order, so loading has
// already finished, or failed, when a test first looks at the form.
struct Player {
    TempDir dir;
    std::string work = dir / "Quorvane_Temp/";
    host::FakeHost host;
    Window window;
    Screen screen;
    // The silent output takes its time from the host's tick count, so songs advance only when a
    // test advances the fake clock. `host` is declared above this member, so it already exists
    // when this lambda is built.
    std::unique_ptr<audio::Output> output =
        audio::OpenSilentOutput([this] { return host.TickCount(); });
    std::unique_ptr<TSlideshowForm> form;

    // `prepare` runs on the work folder before the package is loaded.
    explicit Player(const RawPackage* package,
                    const std::function<void(const std::string&)>& prepare = {}) {
        // With a null package nothing is written. The form then finds no QVP.qve, which is the
        // first failure case below.
        if (package) {
            fs::create_directories(dir / "scratch");
            fs::create_directories(work);
            test::WriteRawPackage(*package, dir / "scratch", work + kPackageName);
        }
        // Runs after the package is written but before the form exists. Whatever it leaves looks,
        // to loading, like the remains of an earlier run.
        if (prepare) prepare(work);
        form = std::make_unique<TSlideshowForm>(host, window, screen, *output, work);
        // A fixed 64x48 client area puts the centre pixel that Screen samples at (32, 24).
        form->RunView().SetClientSize(64, 48);
        form->FormCreate();
        form->FormShow();
        form->FormActivate();
    }
};

// JPEG compression shifts solid colours slightly, so channels match within 6. For example, 255
// read back as 250 passes and 248 fails. `a - b` is computed in int, so it cannot wrap.
bool Near(uint8_t a, int b) {
    return std::abs(a - b) <= 6;
}

// Bytes this process has read through read(2) and its kin so far.
uint64_t BytesRead() {
    // On Linux, the "rchar:" line counts every byte passed through read-type calls, even those
    // served from cache. If the file or line is missing, the result is 0.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace

TEST(PlayerLoading, EveryStepInOrderThenTheRunStarts) {
    RawPackage package = test::PicturesPackage(2);
    package.effectLines = {"1. Cross Fade", "7. Wipe Right to Left"};
    Player p(&package);
    EXPECT_EQ(p.window.statuses,
              (std::vector<std::string>{"Loading Images...", "Loading Songs...",
                                        "Loading Transitions...", "Loading Preferences...", ""}));
    // One position per loading step, then 0 when the progress bar is hidden.
    EXPECT_EQ(p.window.positions, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_FALSE(p.window.progressVisible);
    EXPECT_GE(p.host.processCalls, 1);  // the banner was painted before unpacking
    EXPECT_TRUE(p.host.messages.empty());
    EXPECT_EQ(p.form->PictureCount(), 2);
    EXPECT_EQ(p.form->EffectList(), package.effectLines);
    // The inner containers are gone once their files are out; the package
    // stays until closing.
    p.form->WaitForPictures();
    EXPECT_FALSE(fs::exists(p.work + "CompImage.qvt"));
    EXPECT_TRUE(fs::exists(p.work + kPackageName));
    EXPECT_TRUE(p.form->Run().Running());
    EXPECT_EQ(p.window.enters, 1);
    EXPECT_EQ(p.form->Run().CurrentEffect(), 7);  // the second entry first
}

// The six preference lines are read in this order: view time, duration, background colour, two
// flags, and volume. A seventh line is ignored. The colour number keeps red in its low byte: 255
// gives {255, 0, 0} and 16711680 (0xFF0000) gives blue. For the first flag, "1" gives true and "2"
// gives false.
TEST(PlayerLoading, PreferenceLines) {
    struct Case {
        std::vector<std::string> lines;
        PlaybackPreferences expected;
        gdi::Color background;
    };
    const Case cases[] = {
        {{"5", "2000", "255", "1", "0", "50"}, {5, 2000, 255, true, false, 50}, {255, 0, 0}},
        {{"2", "1000", "16711680", "2", "1", "20", "extra"},
         {2, 1000, 16711680, false, true, 20},
         {0, 0, 255}},
    };
    for (const Case& c : cases) {
        RawPackage package = test::PicturesPackage(1);
        package.preferenceLines = c.lines;
        Player p(&package);
        EXPECT_EQ(p.form->Preferences(), c.expected) << c.lines[0];
        EXPECT_EQ(p.form->RunView().Background(), c.background) << c.lines[2];
        EXPECT_EQ(p.window.prepares, 1);
        EXPECT_EQ(p.window.prepared, c.background);
    }
    // A moved volume slider applies position x 200 to both channels at once.
    EXPECT_EQ(audio::WaveVolume() & 0xFFFF, 50u * 200);
    EXPECT_EQ(audio::WaveVolume() >> 16, 50u * 200);
}

TEST(PlayerLoading, AGapInTheNumberingLoadsOnlyThePicturesBeforeIt) {
    RawPackage package;
    package.pictures = {
        {"1_Image.jpg", 0xFF0000}, {"2_Image.jpg", 0x00FF00}, {"4_Image.jpg", 0x0000FF}};
    Player p(&package);
    // Three .jpg files: 1 and 2 are loaded, 3 is missing and 4 is never tried.
    p.form->WaitForPictures();
    ASSERT_EQ(p.form->PictureCount(), 2);
    const imaging::Picture& second = *p.form->PictureAt(1);
    const uint8_t* pixel = second.Row(0);  // blue, green, red
    EXPECT_TRUE(Near(pixel[0], 0) && Near(pixel[1], 255) && Near(pixel[2], 0));
}

// The show starts while its later pictures are still being unpacked; a
// damaged later entry ends the time line before it and is reported.
TEST(PlayerLoading, ADamagedLaterPictureEndsTheShowBeforeItAndIsReported) {
    // The fixture damages the picture container's final bytes. The third picture fails to unpack,
    // and only the two before it make the show.
    RawPackage package = test::PicturesPackage(3);
    package.damageLastPicture = true;
    Player p(&package);
    EXPECT_TRUE(p.form->Run().Running());
    p.form->WaitForPictures();
    EXPECT_EQ(p.form->PictureCount(), 2);
    // Exactly one message: the damage is reported once, not once per attempt.
    ASSERT_EQ(p.host.messages.size(), 1u);
    EXPECT_NE(p.host.messages[0].find("damaged"), std::string::npos) << p.host.messages[0];
    EXPECT_FALSE(fs::exists(p.work + "Images/3_Image.jpg"));
    EXPECT_FALSE(fs::exists(p.work + "CompImage.qvt"));
}

TEST(PlayerLoading, SongsComeInFolderOrderAndTheMusicStartsFirst) {
    RawPackage silent = test::PicturesPackage(1);
    Player quiet(&silent);
    // Without songs the play list is empty and no song is selected (-1).
    EXPECT_TRUE(quiet.form->PlayList().empty());
    EXPECT_EQ(quiet.form->SelectedSong(), -1);
    EXPECT_FALSE(quiet.form->Songs().Playing());

    RawPackage package = test::PicturesPackage(1);
    test::WaveLayout layout;
    // Three seconds of sound at 44100 frames per second.
    layout.frames = 44100 * 3;
    const std::vector<uint8_t> wav = test::WavBytes(layout);
    package.songs = {{"b.wav", std::string(wav.begin(), wav.end())},
                     {"A.wav", std::string(wav.begin(), wav.end())}};
    Player p(&package);
    // A.wav comes first even though b.wav is listed first, because 'A' sorts before 'b'. Each
    // entry is a full path under the work folder's Songs folder.
    EXPECT_EQ(p.form->PlayList(),
              (std::vector<std::string>{p.work + "Songs/A.wav", p.work + "Songs/b.wav"}));
    EXPECT_EQ(p.form->SelectedSong(), 0);
    EXPECT_TRUE(p.form->Songs().Playing());
    EXPECT_FALSE(fs::exists(p.work + "CompSong.qvt"));
}

// Each case breaks one thing that loading needs: the package itself, the preference member, the
// sixth preference line, or a line that reads as a number. Each must give exactly one "cannot be
// played" message, no run, and an open window.
TEST(PlayerLoading, FailuresAreReportedAndNoRunStarts) {
    struct Case {
        const char* name;
        bool package;
        std::vector<std::string> preferenceLines;
        bool withPreferences;
    };
    const Case cases[] = {
        {"no QVP.qve", false, {}, true},
        {"no Preferences.txt", true, {"2", "1000", "0", "0", "0", "20"}, false},
        {"five preference lines", true, {"2", "1000", "0", "0", "0"}, true},
        {"a line that is no number", true, {"2", "1000", "black", "0", "0", "20"}, true},
    };
    for (const Case& c : cases) {
        RawPackage package = test::PicturesPackage(2);
        package.preferenceLines = c.preferenceLines;
        package.withPreferences = c.withPreferences;
        Player p(c.package ? &package : nullptr);
        EXPECT_TRUE(p.form->LoadFailed()) << c.name;
        ASSERT_EQ(p.host.messages.size(), 1u) << c.name;
        EXPECT_NE(p.host.messages[0].find("cannot be played"), std::string::npos)
            << p.host.messages[0];
        EXPECT_FALSE(p.form->Run().Running()) << c.name;
        EXPECT_EQ(p.window.enters, 0) << c.name;
        EXPECT_EQ(p.window.closes, 0) << c.name;  // the banner stays
    }
    // The missing package is named.
    Player p(nullptr);
    EXPECT_NE(p.host.messages.at(0).find(p.work + "QVP.qve"), std::string::npos)
        << p.host.messages[0];
    // The banner says "press Esc to Exit": with no run Esc closes the window.
    p.form->PictureView4KeyPress('x');
    EXPECT_EQ(p.window.closes, 0);
    p.form->PictureView4KeyPress(27);
    EXPECT_EQ(p.window.closes, 1);
}

TEST(PlayerLoading, ALaterActivationDoesNotLoadAgain) {
    RawPackage package = test::PicturesPackage(2);
    Player p(&package);
    // Later activations, even after time has passed, must not repeat the five loading steps or
    // enter the run state a second time.
    p.host.Advance(100);
    p.form->FormActivate();
    p.form->FormActivate();
    EXPECT_EQ(p.form->PictureCount(), 2);
    EXPECT_EQ(p.window.enters, 1);
    EXPECT_EQ(p.form->Run().SlideNumber(), 1);
    EXPECT_EQ(p.window.statuses.size(), 5u);
}

// Two slides, each with a 400 ms transition and a 3 s view time. Each phase is timed on the fake
// clock to within 20 ms, and the window closes, leaving the run state once, only after the second
// view time.
TEST(PlayerRun, TwoPicturesTwoTransitionsTwoViewTimesThenTheWindowCloses) {
    RawPackage package = test::PicturesPackage(2, /*viewTime*/ 3, /*duration*/ 400);
    Player p(&package);
    auto& view = p.form->RunView();
    for (int slide = 1; slide <= 2; ++slide) {
        ASSERT_TRUE(view.EffectRunning()) << slide;
        EXPECT_EQ(p.form->Run().SlideNumber(), slide);
        // RunUntil advances the fake clock until the condition holds, for at most 100000 ticks,
        // and returns the time that passed.
        const uint64_t transition = p.host.RunUntil([&] { return !view.EffectRunning(); }, 100000);
        EXPECT_GE(transition, 400u);
        EXPECT_LE(transition, 420u);
        EXPECT_EQ(p.window.closes, 0);
        const uint64_t viewing =
            p.host.RunUntil([&] { return view.EffectRunning() || p.window.closes > 0; }, 100000);
        EXPECT_GE(viewing, 3000u);
        EXPECT_LE(viewing, 3020u);
    }
    EXPECT_EQ(p.window.closes, 1);
    EXPECT_EQ(p.window.leaves, 1);
    EXPECT_FALSE(p.form->Run().Running());
}

TEST(PlayerRun, PicturesOwnSettingsTimeTheRunAndAFaultyLineStopsNothing) {
    RawPackage package = test::PicturesPackage(3, /*viewTime*/ 3, /*duration*/ 400);
    package.slideLines = {"Quorvane slides 1", "duration=250 view=0.5 motion=0,0,1,1>0.2,0.2,0.5,0.5",
                          "view=nonsense", "effect=7"};
    Player p(&package);
    auto& view = p.form->RunView();
    // The motion given to slide 1 makes the view move from the start.
    EXPECT_TRUE(view.Moving());
    // One row per slide: transition milliseconds, then view milliseconds. A view of 0.5 s becomes
    // 500.
    const uint64_t expected[][2] = {{250, 500}, {400, 3000}, {400, 3000}};
    for (int slide = 1; slide <= 3; ++slide) {
        ASSERT_TRUE(view.EffectRunning()) << slide;
        if (slide == 3) {
            EXPECT_EQ(p.form->Run().CurrentEffect(), 7);
        }
        const uint64_t transition = p.host.RunUntil([&] { return !view.EffectRunning(); }, 100000);
        EXPECT_GE(transition, expected[slide - 1][0]) << slide;
        EXPECT_LE(transition, expected[slide - 1][0] + 20) << slide;
        const uint64_t viewing =
            p.host.RunUntil([&] { return view.EffectRunning() || p.window.closes > 0; }, 100000);
        EXPECT_GE(viewing, expected[slide - 1][1]) << slide;
        EXPECT_LE(viewing, expected[slide - 1][1] + 20) << slide;
    }
    EXPECT_EQ(p.window.closes, 1);
}

// Four solid pictures (red, green, blue, white) are checked one slide at a time. The shown centre
// must match each slide's colour, and no more than two decoded pictures may be held at once.
TEST(PlayerRun, PicturesAreDecodedAsTheirSlidesComeAtMostTwoAtATime) {
    RawPackage package;
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int n = 1; n <= 4; ++n)
        package.pictures[std::to_string(n) + "_Image.jpg"] = colours[n - 1];
    Player p(&package);
    // Every picture out of the package first: the decoding ahead is what is
    // watched here, not the unpacking thread racing the test's clock.
    p.form->WaitForPictures();
    auto& view = p.form->RunView();
    for (int slide = 1; slide <= 4; ++slide) {
        ASSERT_EQ(p.form->Run().SlideNumber(), slide);
        EXPECT_LE(p.form->PicturesInMemory(), 2);
        p.host.RunUntil([&] { return !view.EffectRunning(); }, 100000);
        const gdi::Color shown = p.screen.centre;
        const uint32_t want = colours[slide - 1];
        // `>>` binds tighter than `&`, so `want >> 16 & 255` takes the red byte. For 0x00FF00 this
        // gives red 0, green 255 and blue 0.
        EXPECT_TRUE(Near(shown.r, want >> 16 & 255) && Near(shown.g, want >> 8 & 255) &&
                    Near(shown.b, want & 255))
            << slide;
        // During the view time the following picture is decoded ahead.
        p.host.Advance(300);
        // Once 300 ms of view time have passed, the next picture is decoded ahead, giving two in
        // memory. The last slide has no next picture, so only one is held.
        EXPECT_EQ(p.form->PicturesInMemory(), slide < 4 ? 2 : 1) << slide;
        p.host.RunUntil([&] { return view.EffectRunning() || p.window.closes > 0; }, 100000);
    }
    EXPECT_EQ(p.window.closes, 1);
}

TEST(PlayerRun, EscDuringTheFirstTransitionEndsTheRunAndCloses) {
    RawPackage package = test::PicturesPackage(2, 2, 1000);
    test::WaveLayout layout;
    const std::vector<uint8_t> wav = test::WavBytes(layout);
    package.songs = {{"a.wav", std::string(wav.begin(), wav.end())}};
    Player p(&package);
    // 100 ms into a 1000 ms transition, so Esc arrives while the effect is still running. It must
    // stop the run and the song and close the window once.
    p.host.Advance(100);
    ASSERT_TRUE(p.form->RunView().EffectRunning());
    p.form->PictureView4KeyPress(27);
    EXPECT_FALSE(p.form->Run().Running());
    EXPECT_FALSE(p.form->Songs().Playing());
    EXPECT_EQ(p.window.closes, 1);
}

TEST(PlayerClosing, DeletesTheWorkFolderAndStopsEverything) {
    RawPackage package = test::PicturesPackage(2);
    test::WaveLayout layout;
    const std::vector<uint8_t> wav = test::WavBytes(layout);
    package.songs = {{"a.wav", std::string(wav.begin(), wav.end())}};
    Player p(&package);
    p.host.Advance(50);
    ASSERT_TRUE(p.form->Songs().Playing());
    // Closing deletes the work folder, ends the run and the music, and shows no message.
    p.form->FormCloseQuery();
    EXPECT_FALSE(fs::exists(p.work));
    EXPECT_FALSE(p.form->Run().Running());
    EXPECT_FALSE(p.form->Songs().Playing());
    EXPECT_TRUE(p.host.messages.empty());
    // Closing after a loading error cleans up as well.
    Player failed(nullptr);
    ASSERT_TRUE(fs::exists(failed.work));
    failed.form->FormCloseQuery();
    EXPECT_FALSE(fs::exists(failed.work));
}

// What a killed player left in the work folder never mixes into the next
// package: no earlier picture, song or member is loaded.
TEST(PlayerLoading, StartsFromWhatThePackageHoldsOnly) {
    RawPackage package = test::PicturesPackage(1);
    test::WaveLayout layout;
    const std::vector<uint8_t> wav = test::WavBytes(layout);
    // Seeds the work folder with a stray picture 2, a song, and a copy of the package under the
    // song container's name. Loading must ignore all three and delete the stray picture.
    Player p(&package, [&](const std::string& work) {
        fs::create_directories(work + "Images");
        fs::create_directories(work + "Songs");
        test::WriteFile(work + "Images/2_Image.jpg", "earlier picture");
        test::WriteFile(work + "Songs/old.wav", std::string(wav.begin(), wav.end()));
        fs::copy_file(work + kPackageName, work + "CompSong.qvt");  // an earlier member
    });
    EXPECT_TRUE(p.host.messages.empty());
    EXPECT_EQ(p.form->PictureCount(), 1);
    EXPECT_TRUE(p.form->PlayList().empty());
    EXPECT_FALSE(fs::exists(p.work + "Images/2_Image.jpg"));
}

// A song that cannot be decoded is skipped: no message box over the show.
TEST(PlayerLoading, ASongThatCannotBePlayedIsSkippedSilently) {
    RawPackage package = test::PicturesPackage(1);
    test::WaveLayout layout;
    const std::vector<uint8_t> wav = test::WavBytes(layout);
    package.songs = {{"a.mp3", std::string(5000, 'x')},
                     {"b.wav", std::string(wav.begin(), wav.end())},
                     {"c.wav", "RIFF not really"}};
    Player p(&package);
    EXPECT_EQ(p.form->PlayList(), std::vector<std::string>{p.work + "Songs/b.wav"});
    EXPECT_TRUE(p.form->Songs().Playing());
    p.host.Advance(5000);
    // The streamed text is evaluated only when the check fails, so front() is called only on a
    // list that is not empty.
    EXPECT_TRUE(p.host.messages.empty()) << p.host.messages.front();
}

// A work folder (or the root above it) swapped for a link while the show
// plays: the deletion at close still goes only to the folder it created.
TEST(PlayerClosing, AWorkFolderSwappedForALinkDeletesNothingElsewhere) {
    RawPackage package = test::PicturesPackage(2);
    Player p(&package);
    const std::string victim = p.dir / "documents";
    fs::create_directories(victim + "/letters");
    test::WriteFile(victim + "/letters/1_Image.jpg", "mine");
    test::WriteFile(victim + "/QVP.qve", "mine too");
    // The real work folder is moved aside and a link to the user's folder takes its name, while
    // the form still holds its run.
    fs::rename(p.dir / "Quorvane_Temp", p.dir / "moved");
    fs::create_directory_symlink(victim, p.dir / "Quorvane_Temp");
    p.form->FormCloseQuery();
    EXPECT_EQ(test::ReadFile(victim + "/letters/1_Image.jpg"), "mine");
    EXPECT_EQ(test::ReadFile(victim + "/QVP.qve"), "mine too");
    EXPECT_TRUE(fs::is_symlink(p.dir / "Quorvane_Temp"));
    EXPECT_TRUE(fs::is_empty(p.dir / "moved"));  // the real folder was emptied
}

// A picture entry that holds a huge file of anything but a JPEG gives the
// placeholder after reading its first bytes only: it is never read whole.
TEST(PlayerLoading, AHugeNonJpegPictureIsNotReadWhole) {
    RawPackage package = test::PicturesPackage(2);
    Player p(&package);
    ASSERT_EQ(p.form->PictureCount(), 2);
    const std::string second = p.work + "Images/2_Image.jpg";
    ASSERT_TRUE(fs::exists(second));
    fs::resize_file(second, 0);
    // Truncating to zero first drops the JPEG bytes. The 256 MiB that follow read back as zeros,
    // with no JPEG signature.
    fs::resize_file(second, uint64_t{256} << 20);  // sparse: no disk used

    const uint64_t before = BytesRead();
    const imaging::Picture& shown = *p.form->PictureAt(1);
    // Counts every read this process made while the slide's picture was fetched. The limit of 1
    // MiB shows the file was never read whole.
    const uint64_t read = BytesRead() - before;
    const imaging::Picture placeholder = imaging::PlaceholderPicture();
    EXPECT_EQ(shown.Width(), placeholder.Width());
    EXPECT_EQ(shown.Height(), placeholder.Height());
    // Compares one full row of 256 three-byte pixels, taken from the middle row 128, with the
    // placeholder's.
    EXPECT_EQ(std::memcmp(shown.Row(128), placeholder.Row(128), 3 * 256), 0);
    EXPECT_LT(read, uint64_t{1} << 20) << "bytes read for the slide";
}
