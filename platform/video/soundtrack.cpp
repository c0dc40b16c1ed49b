/*
 * Produces an export's sound track. Read limits the request to the frames left, zeroes the buffer
 * and lets ReadSongs fill it. It then applies the gain and the closing fade and clamps each sample
 * to full scale. ReadSongs opens each song only when it is needed, as a Song that pulls float
 * chunks from its decoder through a resampler. The current song and the position carry over
 * between calls, so Read must be called in order.
 */
#include "platform/video/soundtrack.h"

#include <algorithm>
#include <vector>

#include "platform/audio/sound_decoder.h"
#include "platform/video/ffmpeg_error.h"
#include "platform/video/video_writer.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace qv::video {

// One song, converted to stereo 48 kHz as it is read.
class Soundtrack::Song {
  public:
    explicit Song(const std::string& path) : decoder_(audio::OpenSoundFile(path)) {
        AVChannelLayout in{}, out{};
        av_channel_layout_default(&in, decoder_->Channels());
        av_channel_layout_default(&out, kSoundChannels);
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_FLT, kSoundRate, &in,
                                             AV_SAMPLE_FMT_FLT, decoder_->Rate(), 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        // Owned before the result is checked, so a context left by a failing call is still freed.
        convert_.reset(raw);
        CheckAv(made, "Cannot set up the sound conversion");
        // A mono song goes to both channels at its own level, as the run
        // plays it (the converter's own matrix lowers it by 3 dB).
        if (decoder_->Channels() == 1) {
            const double bothAtFullLevel[kSoundChannels] = {1.0, 1.0};
            CheckAv(swr_set_matrix(convert_.get(), bothAtFullLevel, 1),
                    "Cannot set up the sound conversion");
        }
        CheckAv(swr_init(convert_.get()), "Cannot set up the sound conversion");
        // One chunk of interleaved input, for example 4096 × 2 = 8192 floats for a stereo song.
        input_.resize(kChunk * size_t(decoder_->Channels()));
    }

    // Up to `frames` converted frames; 0 once the song and the converter are
    // drained.
    size_t Read(float* stereo, size_t frames) {
        auto* out = reinterpret_cast<uint8_t*>(stereo);
        for (;;) {
            // What the converter still holds comes first.
            int got = swr_convert(convert_.get(), &out, static_cast<int>(frames), nullptr, 0);
            // More input is read only when the converter gave nothing; after the drain, 0 means
            // the song is over.
            if (drained_ || got > 0) return got > 0 ? size_t(got) : 0;
            const size_t read = decoder_->Read(input_.data(), kChunk);
            if (read == 0) {
                drained_ = true;
                got = swr_convert(convert_.get(), &out, static_cast<int>(frames), nullptr, 0);
                return got > 0 ? size_t(got) : 0;
            }
            const auto* in = reinterpret_cast<const uint8_t*>(input_.data());
            got = swr_convert(convert_.get(), &out, static_cast<int>(frames), &in,
                              static_cast<int>(read));
            CheckAv(got, "Cannot convert the sound");
            // A call can take input yet give no frames; the loop then reads the next chunk.
            if (got > 0) return size_t(got);
        }
    }

  private:
    static constexpr size_t kChunk = 4096;
    std::unique_ptr<audio::SoundDecoder> decoder_;
    SwrPtr convert_;
    std::vector<float> input_;
    bool drained_ = false;
};

// A negative length becomes 0, so Read returns 0 at once.
Soundtrack::Soundtrack(std::vector<std::string> songs, float gain, int64_t lengthFrames)
    : songs_(std::move(songs)), gain_(gain), length_(std::max<int64_t>(lengthFrames, 0)) {}

Soundtrack::~Soundtrack() = default;

size_t Soundtrack::ReadSongs(float* stereo, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        if (!song_) {
            // With no songs left, the rest of the buffer keeps the zeros Read wrote.
            if (next_ >= songs_.size()) break;
            try {
                song_ = std::make_unique<Song>(songs_[next_++]);
            } catch (const std::exception&) {
                continue;  // an unreadable song adds nothing
            }
        }
        // Interleaved stereo: frame `done` starts at float 2 * done.
        const size_t got = song_->Read(stereo + 2 * done, frames - done);
        if (got == 0) song_.reset();
        done += got;
    }
    return done;
}

size_t Soundtrack::Read(float* stereo, size_t frames) {
    // For example, length 1000, position 900 and a request for 256 give 100.
    frames = static_cast<size_t>(std::min<int64_t>(int64_t(frames), length_ - position_));
    if (frames == 0) return 0;
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    ReadSongs(stereo, frames);
    // A rate of 48000 gives 96000 fade frames, or the whole length when the track is shorter.
    const int64_t fade = std::min<int64_t>(length_, int64_t(kSoundRate) * kFadeOutMs / 1000);
    const int64_t fadeStart = length_ - fade;
    for (size_t i = 0; i < frames; ++i) {
        const int64_t at = position_ + int64_t(i);
        float g = gain_;
        // Linear ramp to 0 at the end: 48000 frames before the end of a 96000-frame fade the gain
        // is halved; fade > 0 avoids dividing by zero.
        if (at >= fadeStart && fade > 0) g *= float(length_ - at) / float(fade);
        stereo[2 * i] = std::clamp(stereo[2 * i] * g, -1.0f, 1.0f);
        stereo[2 * i + 1] = std::clamp(stereo[2 * i + 1] * g, -1.0f, 1.0f);
    }
    position_ += int64_t(frames);
    return frames;
}

}  // namespace qv::video
