#pragma once
// The sound output, opened on first use: the editor starts without waiting
// for the audio system, and a slideshow without music never opens it.
#include "platform/audio/output.h"

namespace qv::editor {

class DeferredOutput final : public audio::Output {
  public:
    explicit DeferredOutput(audio::Clock clock) : clock_(std::move(clock)) {}
    int Rate() const override { return Real().Rate(); }
    bool Silent() const override { return Real().Silent(); }
    void Add(std::shared_ptr<audio::Voice> voice) override { Real().Add(std::move(voice)); }
    void Remove(const audio::Voice* voice) override {
        if (real_) real_->Remove(voice);
    }
    void Update(audio::Voice& voice) override { Real().Update(voice); }

  private:
    audio::Output& Real() const {
        if (!real_) real_ = audio::OpenOutput(clock_);
        return *real_;
    }
    audio::Clock clock_;
    mutable std::unique_ptr<audio::Output> real_;
};

}  // namespace qv::editor
