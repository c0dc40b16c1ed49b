/*
 * Answers the run's questions from the main form's time line, effects list, spin boxes and check
 * boxes. It also switches the form between editing and running. EnterRunState saves the form's
 * geometry, then hides the editing panel and goes borderless; LeaveRunState restores that
 * geometry. The saved bounds are only meaningful after an EnterRunState.
 */
#include "editor/form_run_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>

#include "editor/picture_view_widget.h"
#include "editor/slideshow_unit.h"

namespace qv::editor {

int FormRunWindow::PictureCount() const {
    return form_.TimeLine().Count();
}

std::shared_ptr<const imaging::Picture> FormRunWindow::PictureAt(int index) const {
    return form_.RunPicture(index);
}

int FormRunWindow::EffectEntryCount() const {
    return form_.Effects().ChosenCount();
}

std::string FormRunWindow::EffectEntry(int position) const {
    // at() throws for a position outside the chosen list.
    return form_.Effects().Chosen().at(static_cast<size_t>(position));
}

int FormRunWindow::ViewTimeSeconds() const {
    return form_.spnViewSlide->value();
}

int FormRunWindow::DurationMs() const {
    return form_.spnDuration->value();
}

bool FormRunWindow::RandomEffectOn() const {
    return form_.CheckBox3->isChecked();
}

bool FormRunWindow::ReplayOn() const {
    return form_.CheckBox4->isChecked();
}

SlideSettings FormRunWindow::SlideSettingsAt(int index) const {
    const document::Timeline& timeline = form_.TimeLine();
    // An index past the end gets default settings instead of failing.
    return index < timeline.Count() ? timeline.At(index).slide.settings : SlideSettings{};
}

std::optional<uint32_t> FormRunWindow::AutoMotionSeed() const {
    return form_.AutoMotionSeed();
}

void FormRunWindow::EnterRunState() {
    saved_ = form_.geometry();
    running_ = true;
    form_.EditingPanel->hide();
    // The size limits are lifted so the window can cover the screen; LeaveRunState fixes the size
    // again afterwards.
    form_.setMinimumSize(0, 0);
    form_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    form_.setWindowFlag(Qt::FramelessWindowHint, true);
    // The whole work area at once, also where no window manager maximises.
    if (const QScreen* screen = form_.screen()) form_.setGeometry(screen->availableGeometry());
    form_.showMaximized();
    // The run view fills the form's whole client area.
    form_.PictureView4->setGeometry(form_.rect());
    form_.PictureView4->setFocus();
    // The run view's own blank cursor shows only once the pointer moves over
    // it; the application's cursor is blank at once, from the first frame.
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void FormRunWindow::LeaveRunState() {
    // The override cursor is pushed once in EnterRunState, so it is popped only while running_ is
    // set; a second Leave pops nothing.
    if (running_) QGuiApplication::restoreOverrideCursor();
    running_ = false;
    form_.setWindowFlag(Qt::FramelessWindowHint, false);
    form_.showNormal();
    // The form is pinned to its saved size, so after a run it cannot be resized.
    form_.setFixedSize(saved_.size());
    form_.setGeometry(saved_);
    form_.EditingPanel->show();
    form_.PictureView4->setGeometry(form_.rect());
}

void FormRunWindow::SetPreviewTimersEnabled(bool enabled) {
    // Both preview timers always switch together.
    form_.Timer1().SetEnabled(enabled);
    form_.Timer2().SetEnabled(enabled);
}

}  // namespace qv::editor
