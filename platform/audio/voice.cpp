/*
 * Pulls frames from the decoder into an SDL audio stream, which converts them to stereo float at
 * the output rate, and gives the output what comes out. Render drives it all. It takes from the
 * stream, calls Refill whenever the stream is empty, and calls Drain once the decoder runs dry;
 * after that it trims the output to the song's true end. rendered_ and finished_ are atomics
 * because the program's thread reads them while the audio thread renders.
 */
#include "platform/audio/voice.h"

#include <SDL_audio.h>

#include <algorithm>

#include "platform/audio/audio_error.h"
#include "platform/audio/wave_volume.h"

namespace qv::audio {
namespace {

constexpr size_t kDecodeFrames = 4096;  // frames decoded per refill

}  // namespace

Voice::Voice(std::unique_ptr<SoundDecoder> decoder, int outputRate)
    : decoder_(std::move(decoder)),
      outputRate_(outputRate),
      lengthMs_(FramesToMs(decoder_->LengthFrames(), decoder_->Rate())) {
    stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(decoder_->Channels()),
                                 decoder_->Rate(), AUDIO_F32SYS, 2, outputRate);
    if (!stream_)
        throw DeviceError(std::string("cannot convert the song for output: ") + SDL_GetError());
    // Scratch holds one refill of interleaved frames at the song's channel count, for example 4096
    // × 2 = 8192 floats for stereo.
    scratch_.resize(kDecodeFrames * decoder_->Channels());
}

Voice::~Voice() {
    SDL_FreeAudioStream(stream_);
}

uint32_t Voice::PositionMs() const {
    if (Finished()) return lengthMs_;
    return std::min(lengthMs_, FramesToMs(RenderedFrames(), outputRate_));
}

void Voice::Drain() {
    drained_ = true;
    // SDL's resampler holds back the last few milliseconds even when flushed:
    // push them out with silence, then stop at the song's true end.
    endFrame_ = decodedFrames_ * outputRate_ / decoder_->Rate();
    std::fill(scratch_.begin(), scratch_.end(), 0.0f);
    // Silence goes in as whole refills until at least a tenth of a second at the song's rate has
    // been added; at 44100 Hz that means 4410 frames, which takes two blocks of 4096.
    for (size_t padded = 0; padded < static_cast<size_t>(decoder_->Rate()) / 10;
         padded += kDecodeFrames)
        SDL_AudioStreamPut(stream_, scratch_.data(),
                           static_cast<int>(scratch_.size() * sizeof(float)));
    SDL_AudioStreamFlush(stream_);
}

bool Voice::Refill() {
    size_t got = decoder_->Read(scratch_.data(), kDecodeFrames);
    const int bytes = static_cast<int>(got * decoder_->Channels() * sizeof(float));
    if (got == 0 || SDL_AudioStreamPut(stream_, scratch_.data(), bytes) != 0) return false;
    decodedFrames_ += got;
    return true;
}

size_t Voice::Render(float* out, size_t frames) {
    constexpr int kFrameBytes = 2 * sizeof(float);
    size_t done = 0;
    while (done < frames) {
        int got = SDL_AudioStreamGet(stream_, out + 2 * done,
                                     static_cast<int>((frames - done) * kFrameBytes));
        if (got > 0) {
            done += static_cast<size_t>(got) / kFrameBytes;
            continue;
        }
        // A stream error, or an empty stream after draining, ends the loop with fewer frames than
        // were asked for.
        if (got < 0 || drained_) break;
        if (!Refill()) Drain();
    }
    // The padding silence comes out past endFrame_, so only frames up to the song's end are
    // returned and counted.
    if (drained_) {
        uint64_t before = rendered_.load(std::memory_order_relaxed);
        done = static_cast<size_t>(
            std::min<uint64_t>(done, endFrame_ > before ? endFrame_ - before : 0));
    }
    ApplyWaveVolume(out, done);
    rendered_.fetch_add(done, std::memory_order_release);
    // A short render marks the end, so outputs stop calling Render and PositionMs reports the full
    // length.
    if (done < frames) finished_.store(true, std::memory_order_release);
    return done;
}

}  // namespace qv::audio
