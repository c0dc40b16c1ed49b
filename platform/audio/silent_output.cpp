// The silent device: nothing is heard, but each playing voice is rendered up
// to the point its clock has reached whenever its position is asked for, so
// songs end, decode and fail exactly as on a sound card.

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/audio/output.h"

namespace qv::audio {
namespace {

constexpr size_t kChunkFrames = 4096;

class SilentOutput final : public Output {
  public:
    SilentOutput(Clock clock, int rate)
        : clock_(std::move(clock)), rate_(rate), scratch_(2 * kChunkFrames) {}

    int Rate() const override { return rate_; }
    bool Silent() const override { return true; }

    void Add(std::shared_ptr<Voice> voice) override {
        Remove(voice.get());
        uint64_t base = voice->RenderedFrames();
        playing_.push_back({std::move(voice), clock_(), base});
    }

    void Remove(const Voice* voice) override {
        auto it = Find(voice);
        if (it == playing_.end()) return;
        Update(*it->voice);  // what was played until now stays played
        playing_.erase(it);
    }

    void Update(Voice& voice) override {
        auto it = Find(&voice);
        if (it == playing_.end()) return;
        uint32_t elapsed = clock_() - it->startTick;  // unsigned: survives wrap-around
        uint64_t target = it->baseFrames + static_cast<uint64_t>(elapsed) * rate_ / 1000;
        while (!voice.Finished() && voice.RenderedFrames() < target) {
            size_t want = static_cast<size_t>(
                std::min<uint64_t>(kChunkFrames, target - voice.RenderedFrames()));
            voice.Render(scratch_.data(), want);
        }
    }

  private:
    struct Playing {
        std::shared_ptr<Voice> voice;
        uint32_t startTick;
        uint64_t baseFrames;
    };
    std::vector<Playing>::iterator Find(const Voice* voice) {
        return std::find_if(playing_.begin(), playing_.end(),
                            [&](const Playing& p) { return p.voice.get() == voice; });
    }

    Clock clock_;
    int rate_;
    std::vector<float> scratch_;
    std::vector<Playing> playing_;
};

}  // namespace

std::unique_ptr<Output> OpenSilentOutput(Clock clock, int rate) {
    if (!clock) {
        clock = [] {
            auto now = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<uint32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        };
    }
    return std::make_unique<SilentOutput>(std::move(clock), rate);
}

}  // namespace qv::audio
