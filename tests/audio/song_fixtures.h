#pragma once
// Songs made at test time: wave files written here, MP3 files encoded from
// them with the `lame` encoder. Everything lives in a temporary folder that
// is removed with the fixture object.

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

enum class Content { Tone, Silence, ToneThenNoise };

struct WaveLayout {
    int rate = 44100;
    int channels = 2;
    int bits = 16;         // 8, 16, 24 or 32
    bool isFloat = false;  // 32-bit IEEE float instead of integers
    uint64_t frames = 44100;
    Content content = Content::Tone;
};

// The bytes of a canonical RIFF/WAVE file.
std::vector<uint8_t> WavBytes(const WaveLayout& layout);

class SongFolder {
  public:
    SongFolder();
    ~SongFolder();
    SongFolder(const SongFolder&) = delete;
    SongFolder& operator=(const SongFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string WriteWav(const std::string& name, const WaveLayout& layout) const;
    // Encodes a wave file of this folder with lame and the given options
    // (e.g. "-b 128", "-V 4", "-V 4 -t"); throws when lame fails.
    std::string EncodeMp3(const std::string& name, const std::string& wavPath,
                          const std::string& lameOptions) const;

  private:
    std::string path_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace qv::test
