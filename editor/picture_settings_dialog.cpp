/*
 * Builds a dialog that edits one SlideSettings value, where each check box decides whether its
 * field is set, plus a seed for automatic motion across the whole show. Load fills the controls
 * from settings, and Settings reads them back with only the checked fields set. UpdateEnabled
 * enables the controls that each check box governs and then calls ShowMotion, which rebuilds
 * Settings to refresh both previews. Motion edits flow both ways: spin box changes reach the
 * previews through ShowMotion, and drags in the frames view set the spin boxes through onEdited.
 */
#include "editor/picture_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "editor/motion_preview.h"
#include "transitions/registry.h"

namespace qv::editor {
namespace {

// The name serves both as the accessible name and as the object name, for example "Start x".
QDoubleSpinBox* Fraction(QWidget* parent, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, 1);
    box->setDecimals(3);
    box->setSingleStep(0.01);
    box->setAccessibleName(name);
    box->setObjectName(name);
    return box;
}

}  // namespace

PictureSettingsDialog::PictureSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("PictureSettingsDialog");
    setWindowTitle("Picture Settings");
    auto* layout = new QVBoxLayout(this);

    auto* own = new QGroupBox("Selected picture(s)", this);
    auto* form = new QGridLayout(own);
    ownView = new QCheckBox("Own &view time (s):", own);
    viewSeconds = new QDoubleSpinBox(own);
    // The range comes from the tenths limits, shown in seconds with one decimal.
    viewSeconds->setRange(kMinSlideViewTenths / 10.0, kMaxSlideViewTenths / 10.0);
    viewSeconds->setDecimals(1);
    viewSeconds->setSingleStep(0.1);
    viewSeconds->setValue(2);
    ownEffect = new QCheckBox("Own &transition:", own);
    effect = new QComboBox(own);
    // Item n carries n as its data and sits at index n − 1; Load relies on that order.
    for (int n = 1; n <= fx::kEffectCount; ++n)
        effect->addItem(QString::fromStdString(fx::EffectListLine(n)), n);
    ownDuration = new QCheckBox("Own &duration (ms):", own);
    duration = new QSpinBox(own);
    duration->setRange(250, 10000);
    duration->setSingleStep(10);
    duration->setValue(1000);
    ownMotion = new QCheckBox("&Motion (fractions x, y, w, h):", own);
    auto* frameBox = new QWidget(own);
    auto* frameGrid = new QGridLayout(frameBox);
    frameGrid->setContentsMargins(0, 0, 0, 0);
    const char* axes[] = {"x", "y", "w", "h"};
    frameGrid->addWidget(new QLabel("Start:", frameBox), 0, 0);
    frameGrid->addWidget(new QLabel("End:", frameBox), 1, 0);
    // Index i / 4 picks the row (0 = start, 1 = end) and i % 4 the axis x, y, w, h.
    for (int i = 0; i < 8; ++i) {
        frames[i] = Fraction(frameBox, QString("%1 %2").arg(i < 4 ? "Start" : "End", axes[i % 4]));
        frameGrid->addWidget(frames[i], i / 4, 1 + i % 4);
    }
    // Indexes 2, 3, 6 and 7 are the widths and heights, so both default frames cover the whole
    // picture.
    frames[2]->setValue(1);
    frames[3]->setValue(1);
    frames[6]->setValue(1);
    frames[7]->setValue(1);
    // Index 0 is linear and index 1 is smooth; Load and Settings both depend on this order.
    ease = new QComboBox(own);
    ease->addItem("Linear");
    ease->addItem("Smooth start and stop");
    ease->setAccessibleName("Easing");
    form->addWidget(ownView, 0, 0);
    form->addWidget(viewSeconds, 0, 1);
    form->addWidget(ownEffect, 1, 0);
    form->addWidget(effect, 1, 1);
    form->addWidget(ownDuration, 2, 0);
    form->addWidget(duration, 2, 1);
    form->addWidget(ownMotion, 3, 0);
    form->addWidget(frameBox, 3, 1);
    form->addWidget(new QLabel("&Easing:", own), 4, 0);
    // The label just added is fetched back so that its shortcut moves focus to the easing box.
    static_cast<QLabel*>(form->itemAtPosition(4, 0)->widget())->setBuddy(ease);
    form->addWidget(ease, 4, 1);
    layout->addWidget(own);

    // The frames drawn on the picture, to drag, and the motion as it plays
    // on a screen of this desktop's shape.
    auto* preview = new QGroupBox("Motion preview (drag a frame, or its corner to size it)", this);
    auto* previewRow = new QHBoxLayout(preview);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // primaryScreen can be null, so a 1920 × 1080 shape is used then.
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    framesView = new MotionFramesView(preview);
    playView = new MotionPlayView(preview, screenSize.width(), screenSize.height());
    previewRow->addWidget(framesView, 1);
    previewRow->addWidget(playView, 1);
    layout->addWidget(preview);
    // Each setValue below emits valueChanged and so calls ShowMotion, up to eight times per drag
    // step. The frames sent back to the view are the clamped ones from Settings.
    framesView->onEdited = [this](const FrameRect& start, const FrameRect& end) {
        const FrameRect r[2] = {start, end};
        for (int i = 0; i < 2; ++i) {
            frames[4 * i]->setValue(r[i].x);
            frames[4 * i + 1]->setValue(r[i].y);
            frames[4 * i + 2]->setValue(r[i].w);
            frames[4 * i + 3]->setValue(r[i].h);
        }
    };
    for (QDoubleSpinBox* box : frames)
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { ShowMotion(); });
    connect(ease, &QComboBox::currentIndexChanged, this, [this] { ShowMotion(); });

    auto* show = new QGroupBox("Whole show", this);
    auto* showRow = new QHBoxLayout(show);
    autoMotion = new QCheckBox("&Automatic motion, seed:", show);
    autoSeed = new QSpinBox(show);
    autoSeed->setRange(0, 1000000);
    autoSeed->setValue(1);
    autoSeed->setAccessibleName("Automatic motion seed");
    showRow->addWidget(autoMotion);
    showRow->addWidget(autoSeed);
    layout->addWidget(show);

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton("&Apply to selected", this);
    applyButton->setObjectName("btnApplyPictureSettings");
    closeButton = new QPushButton("Close", this);
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    for (QCheckBox* box : {ownView, ownEffect, ownDuration, ownMotion, autoMotion})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Sets the initial enabled states to match the unchecked boxes.
    UpdateEnabled();
}

void PictureSettingsDialog::UpdateEnabled() {
    viewSeconds->setEnabled(ownView->isChecked());
    effect->setEnabled(ownEffect->isChecked());
    duration->setEnabled(ownDuration->isChecked());
    for (QDoubleSpinBox* box : frames) box->setEnabled(ownMotion->isChecked());
    autoSeed->setEnabled(autoMotion->isChecked());
    ShowMotion();
}

void PictureSettingsDialog::ShowMotion() {
    const SlideSettings s = Settings();
    // A disabled widget gets no mouse events, so frames can only be dragged while own motion is
    // on.
    framesView->setEnabled(ownMotion->isChecked());
    if (s.motion) {
        framesView->SetFrames(s.motion->start, s.motion->end);
        // An unset ease plays as linear.
        playView->SetMotion(*s.motion, s.ease.value_or(Ease::kLinear));
    } else {
        // As the show has it: the picture stands still, fitted.
        playView->SetMotion(Motion{}, Ease::kLinear);
    }
}

void PictureSettingsDialog::SetPicture(const std::shared_ptr<const imaging::Picture>& picture) {
    // One reduced bitmap is shared by both previews; a null picture clears both.
    const auto preview = picture ? PreviewPicture(*picture) : nullptr;
    framesView->SetPicture(preview);
    playView->SetPicture(preview);
}

void PictureSettingsDialog::Load(const SlideSettings& s) {
    // Fields that are not set leave their controls at earlier values, which come back if the box
    // is checked again.
    ownView->setChecked(s.viewTenths.has_value());
    if (s.viewTenths) viewSeconds->setValue(*s.viewTenths / 10.0);
    ownEffect->setChecked(s.effect.has_value());
    if (s.effect) effect->setCurrentIndex(*s.effect - 1);
    ownDuration->setChecked(s.durationMs.has_value());
    if (s.durationMs) duration->setValue(*s.durationMs);
    ownMotion->setChecked(s.motion.has_value());
    if (s.motion) {
        const FrameRect r[2] = {s.motion->start, s.motion->end};
        for (int i = 0; i < 2; ++i) {
            frames[4 * i]->setValue(r[i].x);
            frames[4 * i + 1]->setValue(r[i].y);
            frames[4 * i + 2]->setValue(r[i].w);
            frames[4 * i + 3]->setValue(r[i].h);
        }
    }
    // The ease is set even without a motion, so the box matches the settings either way.
    ease->setCurrentIndex(s.ease == Ease::kSmooth ? 1 : 0);
    // setChecked emits toggled only when the state changes, so this call makes sure the controls
    // and previews are refreshed in every case.
    UpdateEnabled();
}

SlideSettings PictureSettingsDialog::Settings() const {
    SlideSettings s;
    // Seconds are rounded to whole tenths: 2.3 s is stored as 23.
    if (ownView->isChecked()) s.viewTenths = static_cast<int32_t>(std::lround(viewSeconds->value() * 10));
    if (ownEffect->isChecked()) s.effect = effect->currentData().toInt();
    if (ownDuration->isChecked()) s.durationMs = duration->value();
    if (ownMotion->isChecked()) {
        FrameRect r[2];
        for (int i = 0; i < 2; ++i) {
            // A frame is kept inside the picture and never empty.
            r[i].w = std::max(0.01, frames[4 * i + 2]->value());
            r[i].h = std::max(0.01, frames[4 * i + 3]->value());
            // x is pulled back so that the frame ends inside the picture: x 0.8 with w 0.5 becomes
            // 0.3. The spin box minimum keeps it at least 0.
            r[i].x = std::min(frames[4 * i]->value(), 1 - r[i].w);
            r[i].y = std::min(frames[4 * i + 1]->value(), 1 - r[i].h);
        }
        s.motion = Motion{r[0], r[1]};
        // The smooth ease is stored only together with a motion of its own.
        if (ease->currentIndex() == 1) s.ease = Ease::kSmooth;
    }
    return s;
}

void PictureSettingsDialog::LoadAutoMotion(std::optional<uint32_t> seed) {
    autoMotion->setChecked(seed.has_value());
    // The seed is capped at the spin box's maximum before the cast, so it fits in an int.
    if (seed) autoSeed->setValue(static_cast<int>(std::min<uint32_t>(*seed, 1000000)));
    UpdateEnabled();
}

std::optional<uint32_t> PictureSettingsDialog::AutoMotion() const {
    if (!autoMotion->isChecked()) return std::nullopt;
    return static_cast<uint32_t>(autoSeed->value());
}

}  // namespace qv::editor
