/*
 * Decodes wave files with libsndfile, reading from a descriptor the decoder owns. OpenWavDecoder
 * opens the file and refuses any container other than WAV, WAVEX or RF64. It also refuses a
 * channel count, rate or length outside the limits, then builds a WavDecoder. That decoder streams
 * frames on each Read until libsndfile returns nothing.
 */
#include "platform/audio/wav_decoder.h"

#include <sndfile.h>

#include "platform/audio/audio_error.h"

namespace qv::audio {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Only the container bits of the format are compared, so any codec libsndfile reads inside these
// containers passes.
bool IsWaveContainer(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
            return true;
        default:
            return false;
    }
}

class WavDecoder final : public SoundDecoder {
  public:
    WavDecoder(UniqueFd fd, SndfilePtr file, const SF_INFO& info)
        : fd_(std::move(fd)), file_(std::move(file)), info_(info) {}

    int Rate() const override { return info_.samplerate; }
    int Channels() const override { return info_.channels; }
    uint64_t LengthFrames() const override { return static_cast<uint64_t>(info_.frames); }
    size_t Read(float* out, size_t frames) override {
        // After an end or an error, file_ is released and every later Read returns 0.
        if (!file_) return 0;
        sf_count_t got = sf_readf_float(file_.get(), out, static_cast<sf_count_t>(frames));
        if (got <= 0) {
            file_.reset();  // end or error: the song ends here
            return 0;
        }
        return static_cast<size_t>(got);
    }

  private:
    UniqueFd fd_;  // closed after file_ (members are destroyed in reverse order)
    SndfilePtr file_;
    SF_INFO info_;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenWavDecoder(UniqueFd fd, const std::string& name) {
    SF_INFO info{};
    // SF_FALSE leaves the descriptor open when the SNDFILE closes; fd_ closes it afterwards.
    SndfilePtr file(sf_open_fd(fd.Get(), SFM_READ, &info, SF_FALSE));
    // A null handle asks libsndfile for the error of the failed open.
    if (!file) throw DeviceError("cannot decode wave file " + name + ": " + sf_strerror(nullptr));
    if (!IsWaveContainer(info.format)) throw DeviceError("not a wave file: " + name);
    if (info.channels < 1 || info.channels > kMaxChannels)
        throw DeviceError("unsupported channel count in " + name);
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
        throw DeviceError("unsupported sample rate in " + name);
    // A negative frame count would wrap in the unsigned conversion in LengthFrames, so it is
    // refused here.
    if (info.frames < 0) throw DeviceError("unknown length of " + name);
    // Integer samples come out scaled to -1..1; keep float files as written.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return std::make_unique<WavDecoder>(std::move(fd), std::move(file), info);
}

}  // namespace qv::audio
