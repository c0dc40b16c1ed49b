// Hostile and broken song files: each one either fails to open with a
// DeviceError (and the probe fails silently) or opens and decodes to its
// stated length. Nothing may crash, hang or read past what it was given.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/audio/audio_error.h"
#include "platform/audio/probe.h"
#include "platform/audio/sound_decoder.h"
#include "tests/audio/song_fixtures.h"

namespace qv::audio {
namespace {

using test::SongFolder;
using test::WaveLayout;
using Bytes = std::vector<uint8_t>;

// Writes v little-endian into four bytes that already exist, the same order WavBytes uses; b must
// reach at + 4.
void Poke32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Poke16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Copies up to the first NUL, so no terminator lands in the file.
Bytes Text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}
// Keeps at most n bytes; an n past the end leaves the bytes unchanged.
Bytes Head(Bytes b, size_t n) {
    b.resize(std::min(n, b.size()));
    return b;
}

// Opens the file and decodes it to the end; true when it opened.
bool OpensAndDecodesToItsLength(const std::string& path) {
    std::unique_ptr<SoundDecoder> d;
    try {
        d = OpenSoundFile(path);
    } catch (const DeviceError& e) {
        // A refused file must say why, and the probe must agree that it has no length.
        EXPECT_NE(std::strlen(e.what()), 0u);
        EXPECT_EQ(ProbeSongLength(path), std::nullopt);
        return false;
    }
    // Reads 512 frames at a time until Read returns 0, so every decoder here must come to an end.
    std::vector<float> buf(512 * d->Channels());
    uint64_t frames = 0;
    while (size_t n = d->Read(buf.data(), 512)) frames += n;
    // Allows 1152 frames over the stated length, the sample count of one MPEG Layer III frame.
    EXPECT_LE(frames, d->LengthFrames() + 1152) << "decoded more than the stated length";
    EXPECT_TRUE(ProbeSongLength(path).has_value());
    return true;
}

TEST(BadSongs, FailCleanlyOrDecodeWhatIsThere) {
    SongFolder folder;
    // 4410 frames of 16-bit stereo make 17640 data bytes after the 44-byte header; the poked
    // offsets below follow WavBytes: 4 RIFF size, 20 format code, 22 channels, 24 rate, 32 block
    // align, 34 bits, 40 data size.
    const Bytes wav = test::WavBytes(WaveLayout{44100, 2, 16, false, 4410});
    const Bytes mp3 = test::ReadBytes(
        folder.EncodeMp3("good.mp3", folder.WriteWav("src.wav", WaveLayout{}), "-b 64"));

    // A true mayOpen lets either outcome pass; false demands a DeviceError.
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        bool mayOpen;  // a file that still holds a playable start may open
    };
    const Case cases[] = {
        {"empty.wav", [] { return Bytes{}; }, false},
        {"empty.mp3", [] { return Bytes{}; }, false},
        {"text.mp3",
         [] { return Text("This is not a song.\r\nJust some text in a file named .mp3\r\n"); },
         false},
        {"text.wav", [] { return Text("RIFF? no. Just text named .wav"); }, false},
        {"header_only.wav", [&] { return Head(wav, 44); }, true},
        {"cut_header.wav", [&] { return Head(wav, 30); }, false},
        {"half.wav", [&] { return Head(wav, 44 + 8820); }, true},
        {"odd_byte.wav", [&] { return Head(wav, 45); }, true},
        {"huge_data_size.wav",
         [&] {
             Bytes b = wav;
             // Nearly 4 GiB of data are declared in a file of a few kilobytes; if it opens,
             // decoding must still end.
             Poke32(b, 40, 0xFFFFFFF0u);
             Poke32(b, 4, 0xFFFFFFF8u);
             return b;
         },
         true},
        {"many_channels.wav",
         [&] {
             Bytes b = wav;
             Poke16(b, 22, 60000);
             return b;
         },
         false},
        {"zero_channels.wav",
         [&] {
             Bytes b = wav;
             Poke16(b, 22, 0);
             return b;
         },
         false},
        {"zero_rate.wav",
         [&] {
             Bytes b = wav;
             Poke32(b, 24, 0);
             return b;
         },
         false},
        {"absurd_rate.wav",
         [&] {
             Bytes b = wav;
             Poke32(b, 24, 0xFFFFFFFFu);
             return b;
         },
         false},
        {"zero_block_align.wav",
         [&] {
             Bytes b = wav;
             Poke16(b, 32, 0);
             return b;
         },
         true},
        {"bits_3.wav",
         [&] {
             Bytes b = wav;
             Poke16(b, 34, 3);
             return b;
         },
         true},
        {"unknown_codec.wav",
         [&] {
             Bytes b = wav;
             // Neither 1 nor 3, the only two format codes WavBytes writes.
             Poke16(b, 20, 0x7777);
             return b;
         },
         false},
        {"ten_bytes.mp3", [&] { return Head(mp3, 10); }, false},
        {"truncated.mp3", [&] { return Head(mp3, mp3.size() / 2); }, true},
        {"zeros.mp3", [] { return Bytes(100000, 0); }, false},
        {"sync_bytes.mp3", [] { return Bytes(5000, 0xFF); }, false},
        {"corrupt_middle.mp3",
         [&] {
             Bytes b = mp3;
             // XORs the bytes from one third to one half of the file with 0x5A, leaving intact
             // frames on both sides.
             for (size_t i = b.size() / 3; i < b.size() / 2; ++i) b[i] ^= 0x5A;
             return b;
         },
         true},
        {"id3_only.mp3",
         [] {
             // A 10-byte ID3v2 header whose last size byte declares a 100-byte tag, followed by
             // exactly 100 zero bytes and no audio.
             Bytes b = Text("ID3\x04");
             b.resize(10, 0);
             b[9] = 100;
             b.resize(110, 0);
             return b;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is the file name, so its extension decides which device reads it.
        std::string path = folder.WriteBytes(c.name, c.make());
        bool opened = OpensAndDecodesToItsLength(path);
        if (!c.mayOpen) {
            EXPECT_FALSE(opened);
        }
    }
}

TEST(BadSongs, OnlyRegularFilesAreRead) {
    SongFolder folder;
    std::filesystem::create_directory(folder.File("folder.wav"));
    ASSERT_EQ(::mkfifo(folder.File("pipe.mp3").c_str(), 0600),
              0);  // opening must not wait for a writer
    // Reading through this link would give zeros without end.
    std::filesystem::create_symlink("/dev/zero", folder.File("zero.mp3"));
    // missing.wav is never created, so the last name tests a path that does not exist.
    for (const char* name : {"folder.wav", "pipe.mp3", "zero.mp3", "missing.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(OpenSoundFile(folder.File(name)), DeviceError);
        EXPECT_EQ(ProbeSongLength(folder.File(name)), std::nullopt);
    }
}

}  // namespace
}  // namespace qv::audio
