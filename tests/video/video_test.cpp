// Video export and video files as pictures, below the command line: the
// fixed-rate plan, cancel and failure leaving no file, the sound track, and
// video files loading as their frames.

#include <gtest/gtest.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "common/file_handle.h"
#include "platform/imaging/format_registry.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "platform/video/soundtrack.h"
#include "platform/video/video_reader.h"
#include "playback/fixed_rate_show.h"
#include "playback/video_export.h"
#include "tests/audio/song_fixtures.h"
#include "tests/common/temp_dir.h"
#include "transitions/registry.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A show of `count` plain pictures of different colours, two effects.
playback::ShowContent SmallShow(int count) {
    playback::ShowContent show;
    show.pictureCount = count;
    show.pictureAt = [](int index) {
        auto picture = std::make_shared<imaging::Picture>(48, 32);
        picture->Fill(static_cast<uint8_t>(40 * index), 120,
                      static_cast<uint8_t>(200 - 40 * index));
        return std::shared_ptr<const imaging::Picture>(picture);
    };
    show.effectLines = {fx::EffectListLine(7), fx::EffectListLine(60)};
    show.preferences.viewTime = 2;
    show.preferences.duration = 500;
    return show;
}

playback::VideoExportSettings Small(video::VideoFormat format = video::VideoFormat::Mp4) {
    playback::VideoExportSettings s;
    s.format = format;
    s.width = 64;
    s.height = 48;
    s.fps = 10;
    return s;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(FixedRateShow, PlansTheRunsEffectsAndTimes) {
    playback::ShowContent show = SmallShow(3);
    show.effectLines.push_back("no number here");
    const auto plan = playback::PlanShow(show, 1);
    ASSERT_EQ(plan.size(), 3u);
    // Positions 1, 2, 0: the run advances before every slide; a line
    // without a number brings its slide in without a transition.
    EXPECT_EQ(plan[0].effect, 60);
    EXPECT_EQ(plan[1].effect, 0);
    EXPECT_EQ(plan[2].effect, 7);
    EXPECT_EQ(plan[1].startMs, 2500);
    EXPECT_EQ(plan[1].transitionMs, 0);
    EXPECT_EQ(plan[2].startMs, 4500);
    EXPECT_EQ(playback::ShowLengthMs(plan), 7000);

    // Random effects: the same seed gives the same show, frames included.
    show.preferences.randomEffect = true;
    EXPECT_EQ(playback::PlanShow(show, 5)[2].effect, playback::PlanShow(show, 5)[2].effect);
    playback::FixedRateShow a(show, 32, 24, 7, 3), b(show, 32, 24, 7, 3);
    EXPECT_EQ(a.FrameCount(), 7 * 7);  // 7 s at 7 frames per second
    for (auto fa = a.NextFrame(), fb = b.NextFrame(); fa || fb;
         fa = a.NextFrame(), fb = b.NextFrame()) {
        ASSERT_TRUE(fa && fb);
        ASSERT_EQ(fa->Width(), 32);
        ASSERT_TRUE(std::equal(fa->Data(), fa->Data() + fa->SizeBytes(), fb->Data()));
    }
}

TEST(VideoExport, CancelAndFailureLeaveNoFile) {
    test::TempDir dir;
    const playback::ShowContent show = SmallShow(3);
    int calls = 0;
    EXPECT_FALSE(playback::ExportVideo(show, Small(), dir / "cancelled.mp4",
                                       [&](int64_t, int64_t) { return ++calls < 5; }));
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());

    fs::create_directory(dir / "folder.mp4");
    struct Case {
        std::string target, message;
    } cases[] = {
        {dir / "missing/show.mp4", "Cannot write the video file"},
        {dir / "folder.mp4", "Cannot write the video file"},  // a folder cannot be replaced
    };
    for (const Case& c : cases) {
        try {
            playback::ExportVideo(show, Small(), c.target);
            ADD_FAILURE() << c.target << " was written";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"folder.mp4"});
    EXPECT_TRUE(FilesIn(dir / "folder.mp4").empty());

    try {
        playback::ExportVideo(SmallShow(0), Small(), dir / "empty.mp4");
        ADD_FAILURE() << "an empty time line was exported";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The time line is empty: there is nothing to export.");
    }
}

// The temporary video is locked while written, so that an export beside it
// leaves it alone; what killed exports left (its lock free) goes.
TEST(VideoExport, TemporariesOfKilledExportsGoAndLiveOnesStay) {
    test::TempDir dir;
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    const std::pair<const char*, bool> files[] = {
        {".show.mp4.0badf00d.part", false},  // killed export of this target
        {".other.webm.12345678.part", false},  // killed export of another
        {".show.mp4.part", true},              // not of our naming
        {".show.mp4.nothex00.part", true},
    };
    for (const auto& [name, stays] : files) {
        test::WriteFile(dir / name, "partial");
        fs::last_write_time(dir / name, old);
    }
    bool checked = false;
    int found = 0;
    ASSERT_TRUE(playback::ExportVideo(SmallShow(2), Small(), dir / "show.mp4", [&](int64_t, int64_t) {
        if (checked) return true;
        checked = true;
        for (const std::string& name : FilesIn(dir.Path())) {
            const bool fixture = std::any_of(std::begin(files), std::end(files),
                                             [&](const auto& f) { return name == f.first; });
            if (fixture || !name.starts_with(".show.mp4.")) continue;
            ++found;
            const FileHandle writing = FileHandle::OpenRead(dir / name);
            EXPECT_NE(::flock(writing.Get(), LOCK_EX | LOCK_NB), 0) << name << " is not locked";
            fs::last_write_time(dir / name, old);
            // Another export into the same folder meanwhile.
            EXPECT_TRUE(playback::ExportVideo(SmallShow(1), Small(), dir / "second.mp4"));
            EXPECT_TRUE(fs::exists(dir / name));
        }
        return true;
    }));
    EXPECT_TRUE(checked);
    EXPECT_EQ(found, 1);
    for (const auto& [name, stays] : files) EXPECT_EQ(fs::exists(dir / name), stays) << name;
    EXPECT_TRUE(fs::exists(dir / "show.mp4"));
    EXPECT_TRUE(fs::exists(dir / "second.mp4"));
}

// The first picture's size is fitted within the largest frame the encoders
// take; a size given beyond it is refused before any frame is made.
TEST(VideoExport, SizesAreCheckedAgainstTheEncodersBeforeAnyFrame) {
    const struct {
        int width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {1921, 1081, 1920, 1080}, {3, 3, 2, 2},         {1, 1, 2, 2},
        {8192, 4320, 8192, 4320}, {12800, 8600, 7256, 4876}, {16000, 100, 8192, 50},
        {100, 30000, 26, 8192},
    };
    for (const auto& c : cases) {
        const auto [w, h] = video::FitVideoSize(c.width, c.height);
        EXPECT_EQ(w, c.fittedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(h, c.fittedHeight) << c.width << " x " << c.height;
        EXPECT_NO_THROW(video::CheckVideoSize(w, h));
    }

    playback::ShowContent show = SmallShow(1);
    show.pictureAt = [](int) { return std::make_shared<const imaging::Picture>(12000, 2000); };
    playback::VideoExportSettings first = Small();
    first.width = first.height = 0;
    EXPECT_EQ(playback::ExportedVideoSize(show, first), std::make_pair(8192, 1364));

    test::TempDir dir;
    playback::VideoExportSettings huge = Small();
    huge.width = huge.height = 8192;
    try {
        playback::ExportVideo(SmallShow(1), huge, dir / "huge.mp4");
        ADD_FAILURE() << "an 8192 x 8192 video was started";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("larger than the encoders take"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(Soundtrack, SongsInOrderThenSilenceWithAFadeAtTheEnd) {
    test::SongFolder songs;
    test::WaveLayout layout;
    layout.rate = 24000;  // converted to 48 kHz
    layout.channels = 1;  // and to stereo
    layout.frames = 24000;
    const std::string one = songs.WriteWav("one.wav", layout);
    const int64_t length = 4 * video::kSoundRate;  // 1 s + 1 s of song, then silence
    video::Soundtrack track({one, songs.File("missing.wav"), one}, 0.5f, length);
    std::vector<float> all(2 * size_t(length) + 2), peak(5, 0.0f);
    size_t done = 0;
    while (size_t got = track.Read(all.data() + 2 * done, 1000)) done += got;
    EXPECT_EQ(int64_t(done), length);
    for (size_t i = 0; i < done; ++i) {
        float& p = peak[i / video::kSoundRate];
        p = std::max(p, std::abs(all[2 * i]));
        ASSERT_EQ(all[2 * i], all[2 * i + 1]) << "mono goes to both channels";
    }
    EXPECT_GT(peak[0], 0.1f);
    EXPECT_LE(peak[0], 0.5f);  // the gain
    EXPECT_GT(peak[1], 0.1f);  // the unreadable song is left out
    EXPECT_EQ(peak[2], 0.0f);  // silence after the last song
    // The fade: the second song's last moments are already quieter.
    EXPECT_LT(std::abs(all[2 * (2 * 48000 - 10)]), 0.5f * 0.51f);

    // A gain that pushes the song beyond full scale clips it there (no wrap,
    // no overshoot).
    video::Soundtrack loud({one}, 8.0f, video::kSoundRate);
    std::vector<float> clipped(2 * video::kSoundRate);
    ASSERT_EQ(loud.Read(clipped.data(), video::kSoundRate), size_t(video::kSoundRate));
    const auto [low, high] = std::minmax_element(clipped.begin(), clipped.end());
    EXPECT_EQ(*high, 1.0f);
    EXPECT_EQ(*low, -1.0f);
}

class VideoFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { video::RegisterVideoFormats(); }
    test::TempDir dir;
};

// A frame beyond the size limits is the placeholder when loaded: the probe
// says so already, with the reason, rather than listing a video frame.
TEST_F(VideoFiles, FramesBeyondTheLimitsAreProbedAsThePlaceholder) {
    const std::string avi = dir / "wide.avi";
    ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i testsrc=size=40x30:rate=10 -frames:v 3 "
                           "-c:v mpeg4 -y '" + avi + "'").c_str()),
              0);
    imaging::DecodeLimits small;
    small.max_side = 32;
    const auto pages = imaging::ProbePictures(avi, small);
    ASSERT_EQ(pages.size(), 3u);
    for (const imaging::PageInfo& page : pages) {
        EXPECT_TRUE(page.placeholder);
        EXPECT_NE(page.reason.find("40 x 30"), std::string::npos) << page.reason;
    }
    EXPECT_TRUE(imaging::LoadPicture(avi, 1, small).placeholder);
    EXPECT_FALSE(imaging::ProbePictures(avi).front().placeholder);
}

TEST_F(VideoFiles, LoadAsTheirFrames) {
    // One made by the export, one by Debian's ffmpeg in another container.
    const std::string exported = dir / "show.webm";
    ASSERT_TRUE(playback::ExportVideo(SmallShow(2), Small(video::VideoFormat::WebM), exported));
    const std::string avi = dir / "clip.AVI";
    ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i testsrc=size=40x30:rate=10 -frames:v 12 "
                           "-c:v mpeg4 -y '" +
                           avi + "'")
                              .c_str()),
              0);
    struct Case {
        std::string path;
        size_t frames;
        int width, height;
    } cases[] = {{exported, 50, 64, 48}, {avi, 12, 40, 30}};
    for (const Case& c : cases) {
        const auto pictures = imaging::LoadPictures(c.path);
        ASSERT_EQ(pictures.size(), c.frames) << c.path;
        EXPECT_EQ(pictures[3].format, "video");
        EXPECT_FALSE(pictures[3].placeholder);
        EXPECT_EQ(pictures[3].picture.Width(), c.width);
        EXPECT_EQ(pictures[3].picture.Height(), c.height);
        EXPECT_EQ(imaging::ProbePictures(c.path).size(), c.frames);
        // One frame at a time (seeking) gives the same frames.
        for (size_t i = 0; i < c.frames; i += 7)
            EXPECT_EQ(imaging::LoadPicture(c.path, int(i)).picture, pictures[i].picture)
                << c.path << " frame " << i;
    }
    // The exported show's first frame is the background, a later one the picture.
    const auto frames = imaging::LoadPictures(exported);
    EXPECT_LT(frames[0].picture.Row(24)[3 * 32 + 1], 20);
    EXPECT_NEAR(frames[20].picture.Row(24)[3 * 32 + 1], 120, 6);

    // Not a video: nothing, no placeholder.
    test::WriteFile(dir / "fake.mp4", "not a video at all");
    EXPECT_TRUE(imaging::LoadPictures(dir / "fake.mp4").empty());
}

// A show of moving pictures comes out of the codec as the fixed-rate show
// (the frames the run shows) renders it, transitions included.
TEST_F(VideoFiles, MovingPicturesSurviveTheCodecAsWellAsStillOnes) {
    playback::ShowContent show;
    show.pictureCount = 2;
    show.pictureAt = [](int index) {
        auto p = std::make_shared<imaging::Picture>(400, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 400; ++x) {
                // Detail in brightness, gentle colour: what 4:2:0 keeps.
                const double grey = 120 + 50 * std::sin(x * 0.05 + index) +
                                    40 * std::sin(y * 0.06 - x * 0.02);
                uint8_t* px = p->Row(y) + 3 * x;
                px[0] = static_cast<uint8_t>(grey - 20 + 10 * index);
                px[1] = static_cast<uint8_t>(grey);
                px[2] = static_cast<uint8_t>(grey + 20 - 10 * index);
            }
        return std::shared_ptr<const imaging::Picture>(p);
    };
    show.effectLines = {fx::EffectListLine(5)};
    show.preferences.viewTime = 2;
    show.preferences.duration = 1000;
    playback::VideoExportSettings settings = Small();
    settings.width = 320;
    settings.height = 192;

    // PSNR of exported frames against the fixed-rate show's, at frames in the
    // first view, in the transition and in the second view.
    const size_t checked[] = {15, 32, 35, 50};
    auto psnrs = [&](const playback::ShowContent& content, const std::string& file) {
        EXPECT_TRUE(playback::ExportVideo(content, settings, file));
        playback::FixedRateShow reference(content, 320, 192, settings.fps, settings.seed);
        std::vector<std::shared_ptr<const gdi::Bitmap>> frames;
        while (auto f = reference.NextFrame()) frames.push_back(f);
        const auto decoded = imaging::LoadPictures(file);
        std::vector<double> result;
        if (decoded.size() != frames.size()) return result;
        for (size_t k : checked) {
            double squares = 0;
            for (int y = 0; y < 192; ++y)
                for (int i = 0; i < 320 * 3; ++i) {
                    const double d = double(decoded[k].picture.Row(y)[i]) - frames[k]->Row(y)[i];
                    squares += d * d;
                }
            result.push_back(10 * std::log10(255.0 * 255.0 / (squares / (320 * 192 * 3) + 1e-12)));
        }
        return result;
    };
    const std::vector<double> still = psnrs(show, dir / "still.mp4");
    show.slides.autoMotionSeed = 4;
    show.slides.Set(1, ParseSlideSettings("motion=0,0,0.6,0.6>0.4,0.4,0.6,0.6 ease=smooth"));
    const std::vector<double> moving = psnrs(show, dir / "moving.mp4");
    ASSERT_EQ(still.size(), 4u);
    ASSERT_EQ(moving.size(), 4u);
    // The codec costs this content some 46 dB standing still (a colour
    // matrix or rounding slip between the writer and the reader costs 7 dB
    // more); moving detail costs it a little more at the same quality, a
    // frame out of step with the run far more.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(moving[i], 40.0) << "frame " << checked[i];
        EXPECT_GE(moving[i], still[i] - 3.0) << "frame " << checked[i];
    }
}

TEST_F(VideoFiles, BeyondTheCapGiveEvenlySpacedFrames) {
    EXPECT_EQ(video::ChosenFrames(4, 1000), (std::vector<long>{0, 1, 2, 3}));
    EXPECT_EQ(video::ChosenFrames(12, 4), (std::vector<long>{0, 3, 6, 9}));
    EXPECT_TRUE(video::ChosenFrames(0, 1000).empty());
    const auto many = video::ChosenFrames(2500, video::kMaxVideoFrames);
    ASSERT_EQ(many.size(), 1000u);
    EXPECT_EQ(many.back(), 2497);

    // The memory limit of one file caps the frames too.
    const std::string avi = dir / "clip.avi";
    ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i testsrc=size=40x30:rate=10 -frames:v 12 "
                           "-c:v mpeg4 -y '" +
                           avi + "'")
                              .c_str()),
              0);
    imaging::DecodeLimits limits;
    limits.max_total_pixels = 40 * 30 * 4;
    const auto frames = video::ProbeVideo(avi, limits);
    EXPECT_EQ(frames.chosen, (std::vector<long>{0, 3, 6, 9}));
    EXPECT_EQ(video::VideoFramesNote("clip.avi", frames),
              "clip.avi has 12 frames: 4 evenly spaced frames were taken.");
    EXPECT_EQ(imaging::PictureFileNote(avi), "");  // within the cap of 1000
    EXPECT_EQ(imaging::PictureFileNote(dir / "a.png"), "");
    const auto pictures = imaging::LoadPictures(avi, limits);
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[1].picture, imaging::LoadPictures(avi)[3].picture);
    EXPECT_EQ(imaging::LoadPicture(avi, 2, limits).picture, pictures[2].picture);
}

}  // namespace
}  // namespace qv
