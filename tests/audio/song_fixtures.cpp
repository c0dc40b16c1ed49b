/*
 * Builds the songs the audio tests play. WavBytes turns a WaveLayout into a 44-byte RIFF header
 * followed by interleaved little-endian samples from Sample, carrying one noise state through the
 * whole file so each run gives the same bytes. SongFolder owns a fresh folder made by mkdtemp:
 * files are written into it by name, EncodeMp3 runs lame through the shell on a wave file there,
 * and the destructor removes the folder with everything in it.
 */
#include "tests/audio/song_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qv::test {
namespace {

// Appends the low `bytes` bytes of value, least significant first; any higher bytes are dropped.
void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// The tone is a sine of amplitude 0.5 at 440 Hz on channel 0 and 110 Hz higher for each further
// channel; ToneThenNoise plays it at a fifth of that level for the first half of the frames.
double Sample(const WaveLayout& layout, uint64_t frame, int channel, uint32_t& noise) {
    const double t = static_cast<double>(frame) / layout.rate;
    const double tone = 0.5 * std::sin(2 * M_PI * (440.0 + 110.0 * channel) * t);
    switch (layout.content) {
        case Content::Silence:
            return 0.0;
        case Content::Tone:
            return tone;
        case Content::ToneThenNoise:
            if (frame < layout.frames / 2) return 0.2 * tone;
            // The state is shared by reference and advanced once per sample, so each channel of
            // each frame takes the next value.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 of the 32 bits give a fraction in [0, 1), mapped onto [-0.8, 0.8).
            return (static_cast<double>(noise >> 8) / (1u << 24)) * 1.6 - 0.8;
    }
    return 0.0;
}

}  // namespace

std::vector<uint8_t> WavBytes(const WaveLayout& layout) {
    const int bytesPerSample = layout.bits / 8;
    const uint64_t dataSize = layout.frames * layout.channels * bytesPerSample;
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    // Counts everything after this field: the 36 bytes of "WAVE", the fmt chunk and the data chunk
    // header, plus the data.
    Put(out, 36 + dataSize, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, layout.isFloat ? 3 : 1, 2);
    Put(out, layout.channels, 2);
    Put(out, layout.rate, 4);
    Put(out, static_cast<uint64_t>(layout.rate) * layout.channels * bytesPerSample, 4);
    Put(out, layout.channels * bytesPerSample, 2);
    Put(out, layout.bits, 2);
    PutTag(out, "data");
    Put(out, dataSize, 4);
    uint32_t noise = 12345;
    for (uint64_t f = 0; f < layout.frames; ++f) {
        for (int c = 0; c < layout.channels; ++c) {
            double s = Sample(layout, f, c, noise);
            if (layout.isFloat) {
                float v = static_cast<float>(s);
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                Put(out, bits, 4);
            } else if (layout.bits == 8) {
                // 8-bit samples are unsigned around 128: s = 0.5 gives lround(191.5) = 192.
                out.push_back(static_cast<uint8_t>(std::lround(128 + s * 127)));
            } else {
                // Signed samples scale to 2^(bits-1) - 1, e.g. 32767 for 16 bits; a negative value
                // goes out as the low bytes of its two's complement, so -16384 is written as 00
                // C0.
                const double scale = std::ldexp(1.0, layout.bits - 1) - 1;
                Put(out, static_cast<uint64_t>(static_cast<int64_t>(std::llround(s * scale))),
                    bytesPerSample);
            }
        }
    }
    return out;
}

SongFolder::SongFolder() {
    std::string base = std::filesystem::temp_directory_path() / "qv_songs_XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = buf.data();
}

SongFolder::~SongFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string SongFolder::WriteBytes(const std::string& name,
                                   const std::vector<uint8_t>& bytes) const {
    std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Checked after writing, so a failed open and a short write both throw.
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string SongFolder::WriteWav(const std::string& name, const WaveLayout& layout) const {
    return WriteBytes(name, WavBytes(layout));
}

std::string SongFolder::EncodeMp3(const std::string& name, const std::string& wavPath,
                                  const std::string& lameOptions) const {
    std::string path = File(name);
    // The paths are single-quoted; the options stay bare so the shell splits them into separate
    // arguments.
    std::string command = "lame --quiet " + lameOptions + " '" + wavPath + "' '" + path + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("lame failed: " + command);
    return path;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qv::test
