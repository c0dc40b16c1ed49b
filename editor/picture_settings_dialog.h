#pragma once
// "Picture Settings": the selected pictures' own view time, transition,
// duration and motion, each either the picture's own or "as the show", and
// the show-wide automatic motion. The dialog only shows and collects
// settings; the window applies them (Apply to selected).

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

#include "common/slide_settings.h"
#include "platform/imaging/picture.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace qv::editor {

class MotionFramesView;
class MotionPlayView;

class PictureSettingsDialog final : public QDialog {
  public:
    explicit PictureSettingsDialog(QWidget* parent);

    // Shows the settings of the current picture.
    void Load(const SlideSettings& settings);
    // The settings as the controls give them (unknown fields empty).
    SlideSettings Settings() const;

    // The current picture, for the motion previews.
    void SetPicture(const std::shared_ptr<const imaging::Picture>& picture);

    void LoadAutoMotion(std::optional<uint32_t> seed);
    std::optional<uint32_t> AutoMotion() const;

    QCheckBox *ownView, *ownEffect, *ownDuration, *ownMotion, *autoMotion;
    QDoubleSpinBox* viewSeconds;
    QComboBox *effect, *ease;
    QSpinBox *duration, *autoSeed;
    QDoubleSpinBox* frames[8];  // start x, y, w, h, then end x, y, w, h
    QPushButton *applyButton, *closeButton;
    MotionFramesView* framesView;
    MotionPlayView* playView;

  private:
    void UpdateEnabled();
    // The previews follow the motion controls.
    void ShowMotion();
};

}  // namespace qv::editor
