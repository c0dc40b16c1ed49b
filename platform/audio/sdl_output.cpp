// The sound card through SDL2. SDL calls Mix on its audio thread with the
// device locked; the program's thread locks the device to add or remove voices.

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/audio/output.h"

namespace qv::audio {
namespace {

// SDL's record of a device's rate, sample format, channels and buffer size,
// named through the function that fills it in.
template <typename>
struct ObtainedFormat;
template <typename R, typename Name, typename Capture, typename Desired, typename Obtained,
          typename Changes>
struct ObtainedFormat<R(Name, Capture, Desired, Obtained, Changes)> {
    using type = std::remove_pointer_t<Obtained>;
};
using DeviceFormat = ObtainedFormat<decltype(SDL_OpenAudioDevice)>::type;

// Holds SDL's audio subsystem for as long as the output lives.
struct AudioSubsystem {
    AudioSubsystem() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            throw DeviceError(std::string("no audio: ") + SDL_GetError());
    }
    ~AudioSubsystem() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
};

class SdlOutput final : public Output {
  public:
    SdlOutput() {
        const char* driver = SDL_GetCurrentAudioDriver();
        // These drivers play to nowhere at their own pace: use our clock instead.
        if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0))
            throw DeviceError("no audio device");
        DeviceFormat want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 2048;
        want.callback = &SdlOutput::Callback;
        want.userdata = this;
        DeviceFormat have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) throw DeviceError(std::string("no audio device: ") + SDL_GetError());
        rate_ = have.freq;
        try {
            mix_.resize(2 * static_cast<size_t>(have.samples));  // before the device first runs
        } catch (...) {
            SDL_CloseAudioDevice(device_);
            throw;
        }
    }

    ~SdlOutput() override { SDL_CloseAudioDevice(device_); }

    int Rate() const override { return rate_; }
    bool Silent() const override { return false; }

    void Add(std::shared_ptr<Voice> voice) override {
        SDL_LockAudioDevice(device_);
        if (std::none_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v == voice; }))
            voices_.push_back(std::move(voice));
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
    }

    void Remove(const Voice* voice) override {
        SDL_LockAudioDevice(device_);
        std::erase_if(voices_, [&](const auto& v) { return v.get() == voice; });
        bool idle = voices_.empty();
        SDL_UnlockAudioDevice(device_);
        if (idle) SDL_PauseAudioDevice(device_, 1);
    }

    void Update(Voice&) override {}  // the audio thread keeps voices moving

  private:
    static void Callback(void* self, Uint8* stream, int len) {
        static_cast<SdlOutput*>(self)->Mix(reinterpret_cast<float*>(stream),
                                           static_cast<size_t>(len) / (2 * sizeof(float)));
    }

    void Mix(float* out, size_t frames) {
        std::fill(out, out + 2 * frames, 0.0f);
        if (mix_.size() < 2 * frames) return;  // SDL keeps the size it granted
        for (const auto& voice : voices_) {
            if (voice->Finished()) continue;
            size_t got = voice->Render(mix_.data(), frames);
            for (size_t i = 0; i < 2 * got; ++i) out[i] += mix_[i];
        }
        for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    AudioSubsystem subsystem_;  // first in, last out
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000;
    std::vector<float> mix_;
    std::vector<std::shared_ptr<Voice>> voices_;  // guarded by the device lock
};

}  // namespace

std::unique_ptr<Output> OpenOutput(Clock clock) {
    try {
        return std::make_unique<SdlOutput>();
    } catch (const DeviceError&) {
        return OpenSilentOutput(std::move(clock));
    }
}

}  // namespace qv::audio
