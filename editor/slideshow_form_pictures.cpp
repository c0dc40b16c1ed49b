// Each picture's own settings (the Picture Settings dialog) and Fit to Music.
#include <QPushButton>
#include <QSpinBox>

#include "editor/busy_loop.h"
#include "editor/core/slideshow_duration.h"
#include "editor/picture_settings_dialog.h"
#include "editor/slideshow_unit.h"
#include "platform/audio/probe.h"

namespace qv::editor {

void TSlideshowForm::btnPictureSettingsClick() {
    // The dialog is created once, on first use, and reused afterwards. Its Apply button is
    // connected only at that point.
    if (!PictureSettings) {
        PictureSettings = new PictureSettingsDialog(this);
        connect(PictureSettings->applyButton, &QPushButton::clicked, this,
                [this] { Handle([this] { ApplyPictureSettings(); }); });
    }
    const int current = timeline_.Current();
    // When there is no current entry (index −1), the dialog shows default settings and a null
    // picture.
    PictureSettings->Load(current >= 0 ? timeline_.At(current).slide.settings : SlideSettings{});
    std::shared_ptr<const imaging::Picture> picture;
    if (current >= 0)
        RunOffEventLoop([&, source = timeline_.At(current).source] {
            picture = timeline_.Cache().Get(*source);
        });
    PictureSettings->SetPicture(picture);
    PictureSettings->LoadAutoMotion(showSlides_.autoMotionSeed);
    // Apply is enabled only when at least one picture is selected, because the settings go to the
    // selected entries.
    PictureSettings->applyButton->setEnabled(!timeline_.Selected().empty());
    PictureSettings->show();
    PictureSettings->raise();
    PictureSettings->activateWindow();
}

void TSlideshowForm::ApplyPictureSettings() {
    if (!PictureSettings) return;
    timeline_.ApplyToSelected(PictureSettings->Settings());
    showSlides_.autoMotionSeed = PictureSettings->AutoMotion();
    UpdateSlideshowDuration();
    RefreshTitle();
}

void TSlideshowForm::btnFitToMusicClick() {
    int64_t playListMs = 0;
    for (const std::string& song : PlayListPaths())
        if (auto ms = audio::ProbeSongLength(song)) playListMs += static_cast<int64_t>(*ms);
    std::vector<SlideSettings> slides;
    for (const document::Entry& entry : timeline_.Entries()) slides.push_back(entry.slide.settings);
    const MusicFit fit = FitViewTimeToMusic(playListMs, spnDuration->value(), slides);
    // When the pictures cannot fit the play list, the message is shown and no view time is
    // changed.
    if (!fit.fits) {
        host_.ShowMessage(fit.message);
        return;
    }
    timeline_.SetEveryViewTime(fit.viewTenths);
    UpdateSlideshowDuration();
    RefreshTitle();
    SetStatus("Every picture is shown for " + FormatTenths(fit.viewTenths) + " s");
}

}  // namespace qv::editor
