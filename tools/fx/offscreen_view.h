#pragma once
// A picture view without a window, for rendering transitions in tools and
// tests: it counts what the engine asks of it and keeps the last frame shown.

#include "platform/gdi/bitmap.h"
#include "transitions/engine.h"

namespace qv::tool {

class OffscreenView : public fx::TransitionView {
  public:
    explicit OffscreenView(gdi::Color background) : background_(background) {}
    gdi::Color BackgroundColor() const override { return background_; }
    void LockUpdate() override { ++lock_; }
    void UnlockUpdate() override {
        if (lock_ > 0) --lock_;
    }
    void Repaint() override { ++repaints_; }
    void PaintFrame(const gdi::Bitmap&) override {}
    int Lock() const { return lock_; }

  private:
    gdi::Color background_;
    int lock_ = 0;
    int repaints_ = 0;
};

}  // namespace qv::tool
