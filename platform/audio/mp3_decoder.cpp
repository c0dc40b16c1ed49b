#include "platform/audio/mp3_decoder.h"

#include <mpg123.h>

#include <mutex>

#include "platform/audio/audio_error.h"

namespace qv::audio {
namespace {

struct Mpg123Deleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Mpg123Ptr = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

void InitLibrary() {
    static std::once_flag once;
    // A no-op in current libmpg123 releases, required by older ones.
    std::call_once(once, [] { mpg123_init(); });
}

class Mp3Decoder final : public SoundDecoder {
  public:
    Mp3Decoder(UniqueFd fd, Mpg123Ptr handle, long rate, int channels, uint64_t frames)
        : fd_(std::move(fd)),
          handle_(std::move(handle)),
          rate_(rate),
          channels_(channels),
          frames_(frames) {}

    int Rate() const override { return static_cast<int>(rate_); }
    int Channels() const override { return channels_; }
    uint64_t LengthFrames() const override { return frames_; }

    size_t Read(float* out, size_t frames) override {
        size_t total = 0;
        while (handle_ && total < frames) {
            size_t bytes = 0;
            unsigned char* dest = reinterpret_cast<unsigned char*>(out + total * channels_);
            int rc = mpg123_read(handle_.get(), dest, (frames - total) * channels_ * sizeof(float),
                                 &bytes);
            total += bytes / (channels_ * sizeof(float));
            if (rc == MPG123_OK) continue;
            if (rc == MPG123_NEW_FORMAT && SameFormat()) continue;
            // The end, an error, or a stream that changes its format midway
            // (two files glued together): the song ends here.
            handle_.reset();
        }
        return total;
    }

  private:
    bool SameFormat() {
        long rate = 0;
        int channels = 0, encoding = 0;
        return mpg123_getformat(handle_.get(), &rate, &channels, &encoding) == MPG123_OK &&
               rate == rate_ && channels == channels_;
    }

    UniqueFd fd_;  // outlives handle_, which reads from it
    Mpg123Ptr handle_;
    long rate_;
    int channels_;
    uint64_t frames_;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenMp3Decoder(UniqueFd fd, const std::string& name) {
    InitLibrary();
    int err = MPG123_OK;
    Mpg123Ptr handle(mpg123_new(nullptr, &err));
    if (!handle)
        throw DeviceError(std::string("cannot start the MP3 decoder: ") +
                          mpg123_plain_strerror(err));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_GAPLESS,
                 0);
    // Every rate and channel count as float, so the first frame fixes the format.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    auto fail = [&](const char* what) {
        return DeviceError(std::string(what) + " " + name + ": " + mpg123_strerror(handle.get()));
    };
    if (mpg123_open_fd(handle.get(), fd.Get()) != MPG123_OK) throw fail("cannot open");
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        throw fail("no MPEG audio in");
    if (channels < 1 || channels > 2 || rate < kMinRate || rate > kMaxRate)
        throw DeviceError("unsupported MPEG audio format in " + name);
    // Counting every frame gives the exact length of variable-bit-rate files
    // with or without a Xing/VBRI header; it reads headers only.
    if (mpg123_scan(handle.get()) != MPG123_OK) throw fail("cannot scan");
    off_t frames = mpg123_length(handle.get());
    if (frames < 0) throw fail("unknown length of");
    // getformat above decoded the first frame; scan rewound the stream.
    return std::make_unique<Mp3Decoder>(std::move(fd), std::move(handle), rate, channels,
                                        static_cast<uint64_t>(frames));
}

}  // namespace qv::audio
