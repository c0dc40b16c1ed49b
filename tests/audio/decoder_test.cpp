// Decoding and measuring songs: every supported wave layout and the MP3
// flavours lame produces, checked against the length the fixture was made with.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/audio/probe.h"
#include "platform/audio/sound_decoder.h"
#include "tests/audio/song_fixtures.h"

namespace qv::audio {
namespace {

using test::Content;
using test::SongFolder;
using test::WaveLayout;

// Decodes the whole song; returns the frame count and the peak of channel 0.
struct Decoded {
    uint64_t frames = 0;
    float peak = 0;
};
Decoded DecodeAll(SoundDecoder& d) {
    Decoded r;
    std::vector<float> buf(1000 * d.Channels());
    while (size_t n = d.Read(buf.data(), 1000)) {
        r.frames += n;
        for (size_t i = 0; i < n; ++i) r.peak = std::max(r.peak, std::fabs(buf[i * d.Channels()]));
    }
    return r;
}

TEST(WavDecoder, EveryLayoutDecodesToItsLengthAndLevel) {
    struct Case {
        int rate, channels, bits;
        bool isFloat;
    };
    const Case cases[] = {
        {8000, 1, 8, false},  {22050, 2, 16, false}, {44100, 1, 24, false}, {48000, 2, 32, false},
        {96000, 2, 32, true}, {16000, 6, 16, false}, {44100, 2, 16, false},
    };
    SongFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits
                                        << (c.isFloat ? " float" : " bit"));
        WaveLayout layout{
            c.rate,       c.channels, c.bits, c.isFloat, static_cast<uint64_t>(c.rate) * 19 / 10,
            Content::Tone};
        std::string path = folder.WriteWav("song.wav", layout);
        ASSERT_EQ(ProbeSongLength(path), 1900u);
        auto d = OpenSoundFile(path);
        EXPECT_EQ(d->Rate(), c.rate);
        EXPECT_EQ(d->Channels(), c.channels);
        EXPECT_EQ(d->LengthFrames(), layout.frames);
        Decoded all = DecodeAll(*d);
        EXPECT_EQ(all.frames, layout.frames);
        EXPECT_NEAR(all.peak, 0.5, 0.02);  // the fixture's tone has amplitude 0.5
    }
}

TEST(WavDecoder, ExtensionPicksTheDeviceWhateverItsCase) {
    SongFolder folder;
    WaveLayout layout;
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("LOUD.WAV", layout)), 1000u);
    // A wave file named .mp3 goes to the MPEG device, which finds no MPEG audio.
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("wave.mp3", layout)), std::nullopt);
    // Neither device takes other extensions.
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("wave.ogg", layout)), std::nullopt);
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("wave", layout)), std::nullopt);
    std::filesystem::create_directory(folder.File("dir.wav"));
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("dir.wav/wave", layout)), std::nullopt);
}

TEST(WavDecoder, LengthIsRoundedDownToTheMillisecond) {
    SongFolder folder;
    // 44099 frames at 44100 Hz is 999.98 ms.
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("a.wav", {44100, 1, 16, false, 44099})), 999u);
    EXPECT_EQ(ProbeSongLength(folder.WriteWav("b.wav", {44100, 1, 16, false, 0})), 0u);
    EXPECT_EQ(FramesToMs(UINT64_MAX / 2, 8000), UINT32_MAX);
}

struct Mp3Case {
    const char* name;
    const char* lameOptions;
    int rate;
    int channels;
};

class Mp3Length : public testing::TestWithParam<Mp3Case> {};

// The truth is the length of the wave file the MP3 was made from. Files with
// lame's header carry its encoder delay and padding, so they decode to exactly
// that length; files without it (-t) decode whole frames, which adds up to
// about 50 ms of lead-in and padding to what a decoder really plays.
TEST_P(Mp3Length, MatchesTheSourceAndTheDecodedFrames) {
    const Mp3Case& c = GetParam();
    SongFolder folder;
    WaveLayout layout{
        c.rate, c.channels, 16, false, static_cast<uint64_t>(c.rate) * 7, Content::ToneThenNoise};
    std::string wav = folder.WriteWav("src.wav", layout);
    std::string mp3 = folder.EncodeMp3("song.mp3", wav, c.lameOptions);

    auto length = ProbeSongLength(mp3);
    ASSERT_TRUE(length.has_value());
    auto d = OpenSoundFile(mp3);
    EXPECT_EQ(d->Rate(), c.rate);
    EXPECT_EQ(d->Channels(), c.channels);
    Decoded all = DecodeAll(*d);
    EXPECT_EQ(all.frames, d->LengthFrames()) << "the measured length is what the decoder delivers";
    EXPECT_GT(all.peak, 0.3f);
    const bool tagged = std::string(c.lameOptions).find("-t") == std::string::npos;
    if (tagged) {
        EXPECT_NEAR(*length, 7000.0, 30.0);
    } else {
        EXPECT_GE(*length, 7000u);
        EXPECT_LE(*length, 7000u + 2 * 1152 * 1000 / c.rate + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Lame, Mp3Length,
                         testing::Values(Mp3Case{"cbr", "-b 128", 44100, 2},
                                         Mp3Case{"vbr", "-V 4", 44100, 2},
                                         Mp3Case{"vbr_no_header", "-V 4 -t", 44100, 2},
                                         Mp3Case{"cbr_no_header", "-b 128 -t", 44100, 2},
                                         Mp3Case{"vbr_mono_22k", "-V 6 -m m", 22050, 1},
                                         Mp3Case{"vbr_no_header_8k", "-V 2 -t -m m", 8000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::audio
