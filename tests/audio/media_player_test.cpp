// Playing songs on the silent device under a fake clock: position, pause,
// end of song, volume and conversion to the output's rate.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_error.h"
#include "platform/audio/media_player.h"
#include "platform/audio/output.h"
#include "platform/audio/wave_volume.h"
#include "platform/host/fake_host.h"
#include "tests/audio/song_fixtures.h"

namespace qv::audio {
namespace {

using test::SongFolder;
using test::WaveLayout;

// A decoder that plays a constant level and may run out before its stated length.
class ConstantDecoder : public SoundDecoder {
  public:
    // stated is what LengthFrames reports, real how many frames Read hands out before returning 0;
    // at the default 1000 Hz one frame is one millisecond.
    ConstantDecoder(uint64_t stated, uint64_t real, float level, int rate = 1000)
        : stated_(stated), left_(real), level_(level), rate_(rate) {}
    int Rate() const override { return rate_; }
    int Channels() const override { return 2; }
    uint64_t LengthFrames() const override { return stated_; }
    // Fills n interleaved stereo frames, two floats each; once the real frames are used up it
    // returns 0.
    size_t Read(float* out, size_t frames) override {
        size_t n = static_cast<size_t>(std::min<uint64_t>(frames, left_));
        std::fill(out, out + 2 * n, level_);
        left_ -= n;
        return n;
    }

  private:
    uint64_t stated_, left_;
    float level_;
    int rate_;
};

class VolumeGuard {
  public:
    // Restores full volume on both channels so that a test's volume does not carry over into later
    // tests.
    ~VolumeGuard() { SetWaveVolume(0xFFFFFFFFu); }
};

TEST(MediaPlayer, PositionFollowsTheClockStopsAndEnds) {
    SongFolder folder;
    host::FakeHost host;
    auto output = OpenSilentOutput([&] { return host.TickCount(); }, 44100);
    MediaPlayer player(*output);
    // 22050 Hz mono, resampled to the output's 44100 Hz stereo.
    player.SetFileName(folder.WriteWav("song.wav", WaveLayout{22050, 1, 16, false, 22050 * 5 / 2}));
    player.Open();
    // 22050 * 5 / 2 = 55125 frames at 22050 Hz, which is 2500 ms.
    EXPECT_EQ(player.Length(), 2500u);
    EXPECT_EQ(player.Position(), 0u);
    host.Advance(300);
    EXPECT_EQ(player.Position(), 0u) << "nothing plays before Play";

    player.Play();
    host.Advance(1000);
    EXPECT_NEAR(player.Position(), 1000, 2);
    player.Stop();
    host.Advance(5000);
    EXPECT_NEAR(player.Position(), 1000, 2) << "a stopped song keeps its place";
    player.Play();
    host.Advance(1000);
    EXPECT_NEAR(player.Position(), 2000, 2);
    host.Advance(490);
    EXPECT_NEAR(player.Position(), 2490, 2);
    // 2490 + 600 would pass the end; the position stops at the length instead.
    host.Advance(600);
    EXPECT_EQ(player.Position(), player.Length());

    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.Length(), 0u);
    EXPECT_EQ(player.Position(), 0u);
}

TEST(MediaPlayer, FailedOpenThrowsAndLeavesNothingOpen) {
    SongFolder folder;
    host::FakeHost host;
    auto output = OpenSilentOutput([&] { return host.TickCount(); });
    MediaPlayer player(*output);
    player.SetFileName(folder.WriteWav("good.wav", WaveLayout{}));
    // A song is open before the failing opens, so a failed Open must also leave the earlier song
    // closed.
    player.Open();
    // A missing file, an extension neither device takes, and an empty name.
    for (const std::string name : {"missing.mp3", "song.ogg", ""}) {
        player.SetFileName(name.empty() ? name : folder.File(name));
        EXPECT_THROW(player.Open(), DeviceError) << name;
        EXPECT_FALSE(player.IsOpen());
        player.Play();  // harmless without a song
        EXPECT_EQ(player.Position(), 0u);
    }
}

TEST(MediaPlayer, ClockWrapAroundKeepsCounting) {
    SongFolder folder;
    // Starts 400 ticks below 0xFFFFFFFF, so 800 ticks later a 32-bit count has wrapped to 399; the
    // position must still grow by 800.
    host::FakeHost host(0xFFFFFFFFu - 400);
    auto output = OpenSilentOutput([&] { return host.TickCount(); });
    MediaPlayer player(*output);
    player.SetFileName(folder.WriteWav("song.wav", WaveLayout{}));
    player.Open();
    player.Play();
    host.Advance(800);
    EXPECT_NEAR(player.Position(), 800, 2);
}

TEST(Voice, ASongThatRunsOutEarlyStillReachesItsEnd) {
    host::FakeHost host;
    auto output = OpenSilentOutput([&] { return host.TickCount(); }, 1000);
    // Stated 3000 frames but only 1200 real, at the output's own 1000 Hz, so frames equal
    // milliseconds and nothing is converted.
    auto voice = std::make_shared<Voice>(std::make_unique<ConstantDecoder>(3000, 1200, 0.5f), 1000);
    output->Add(voice);
    host.Advance(1000);
    output->Update(*voice);
    EXPECT_EQ(voice->PositionMs(), 1000u);
    // 2000 ms have now passed but the decoder ran dry at 1200, so the voice is finished and
    // reports its stated length.
    host.Advance(1000);
    output->Update(*voice);
    EXPECT_TRUE(voice->Finished());
    EXPECT_EQ(voice->PositionMs(), 3000u)
        << "the length, so that whoever waits for the end sees it";
}

TEST(Voice, ConversionToTheOutputRateKeepsEveryFrame) {
    for (int rate : {8000, 22050, 44100, 48000, 96000}) {
        // One and a half seconds plus 7 frames, e.g. 12007 at 8000 Hz; the output must then hold
        // 12007 * 44100 / 8000 = 66188.6 frames, give or take one.
        const uint64_t frames = static_cast<uint64_t>(rate) * 3 / 2 + 7;
        Voice voice(std::make_unique<ConstantDecoder>(frames, frames, 0.25f, rate), 44100);
        std::vector<float> out(2 * 4096);
        std::vector<float> all;
        while (size_t n = voice.Render(out.data(), 4096))
            all.insert(all.end(), out.begin(), out.begin() + 2 * n);
        const size_t total = all.size() / 2;
        EXPECT_NEAR(static_cast<double>(total), static_cast<double>(frames) * 44100 / rate, 1.0)
            << rate;
        // Up to 2 ms before the end it is still the song, not padding.
        EXPECT_NEAR(all[2 * (total - 88)], 0.25f, 0.03f) << rate;
    }
}

TEST(Voice, WaveVolumeScalesEachChannelAtOnce) {
    VolumeGuard guard;
    Voice voice(std::make_unique<ConstantDecoder>(1000, 1000, 0.5f), 1000);
    float out[2 * 10];
    struct Case {
        uint32_t volume;
        float left, right;
    };
    // The low 16 bits set the left channel and the high 16 the right, each as a fraction of 65535;
    // 65535 alone is full left and silent right.
    const Case cases[] = {
        {0xFFFFFFFFu, 0.5f, 0.5f},
        {800u | (40000u << 16), 0.5f * 800 / 65535, 0.5f * 40000 / 65535},
        {0u, 0.0f, 0.0f},
        {65535u, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SetWaveVolume(c.volume);  // takes effect on the song already playing
        ASSERT_EQ(voice.Render(out, 10), 10u);
        // out[0] is the left sample of the first frame, out[19] the right sample of the tenth.
        EXPECT_FLOAT_EQ(out[0], c.left) << std::hex << c.volume;
        EXPECT_FLOAT_EQ(out[19], c.right) << std::hex << c.volume;
    }
    EXPECT_EQ(WaveVolume(), 65535u);
}

TEST(Output, DummyDriverMeansTheSilentDeviceOnOurClock) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::FakeHost host;
    // With the dummy driver OpenOutput must give the silent device, which moves with the fake
    // clock rather than real time.
    auto output = OpenOutput([&] { return host.TickCount(); });
    ASSERT_TRUE(output->Silent());
    auto voice = std::make_shared<Voice>(std::make_unique<ConstantDecoder>(5000, 5000, 0.1f),
                                         output->Rate());
    output->Add(voice);
    host.Advance(1234);
    output->Update(*voice);
    EXPECT_NEAR(voice->PositionMs(), 1234, 1);
}

}  // namespace
}  // namespace qv::audio
