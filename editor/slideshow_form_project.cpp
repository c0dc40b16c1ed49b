// The project commands: Clear All, Open (LoadSlideshow, also for the
// command line and dropped packages) and Save.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <stdexcept>

#include "common/file_services.h"
#include "common/package.h"
#include "common/paths.h"
#include "common/safe_write.h"
#include "common/work_folders.h"
#include "editor/core/command_texts.h"
#include "editor/document/playlist.h"
#include "editor/document/timeline_files.h"
#include "editor/form_dialogs.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"

namespace qv::editor {
namespace {

// Whatever a command leaves behind when it fails half-way, the overlay and
// the progress bar go, so the window stays usable for the next command.
class BusyIndicators {
  public:
    BusyIndicators(QLabel* overlay, QProgressBar* progress)
        : overlay_(overlay), progress_(progress) {}
    ~BusyIndicators() {
        overlay_->hide();
        progress_->hide();
        progress_->setValue(0);
    }
    BusyIndicators(const BusyIndicators&) = delete;
    BusyIndicators& operator=(const BusyIndicators&) = delete;

  private:
    QLabel* overlay_;
    QProgressBar* progress_;
};

}  // namespace

std::vector<std::string> TSlideshowForm::PlayListPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < ListBox3->count(); ++i)
        paths.push_back(ListBox3->item(i)->text().toStdString());
    return paths;
}

void TSlideshowForm::EmptyDocument() {
    const std::string work = WorkFolder();
    if (IsFolder(work)) {
        DeleteFolderHooks hooks;
        hooks.report = [this](const std::string& message) { host_.ShowMessage(message); };
        DeleteFolderTree(work, hooks);
    }
    // A package dropped during a run ends the run first.
    if (run_->Running()) run_->EndRun();
    run_->ResetCounters();
    previews_->Reset();
    timeline_.Clear();
    basicImage_ = imaging::Picture();
    TimelineChanged();
    {
        const QSignalBlocker quiet(ListBox3);
        ListBox3->clear();
    }
    Label3->setText("");
    Label5->setText("");
    Label8->setText("");
    timer2_->SetEnabled(false);
    effects_.KeepFirstChosen();
    ShowEffectLists();
    timer2_->SetEnabled(true);
}

void TSlideshowForm::bt_NewSlideshowClick() {
    if (!MaySetSlideshowAside()) return;
    EmptyDocument();
    spnViewSlide->setValue(PlaybackPreferences{}.viewTime);
    spnDuration->setValue(PlaybackPreferences{}.duration);
    CheckBox3->setChecked(false);
    ApplyBackgroundColor(0);
    UpdateSlideshowDuration();
    SetCountTexts();
    MarkClean("");
}

void TSlideshowForm::bt_OpenSlideshowClick() {
    if (!MaySetSlideshowAside()) return;
    const std::vector<std::string> files = dialogs_.OpenFiles(kOpenShDialog);
    if (!files.empty()) LoadSlideshow(files.front());
}

void TSlideshowForm::LoadSlideshow(const std::string& path) {
    EmptyDocument();
    Label12->setText("Image(s) for Slideshow: 0");
    Label6->setText("Play List: 0 song(s)");
    const std::string work = WorkFolder();
    EnsurePackageFolders(work);
    host_.ProcessMessages();
    BusyIndicators busy(Panel3, ProgressBar2);
    try {
        UnpackPackage(path, work);

        Panel3->show();
        Panel3->raise();
        ShowProgress(5, 1);
        SetStatus("Loading Images...");
        const std::vector<std::string> pictures = UnpackPackagePictures(work);
        std::vector<std::string> names;
        for (const std::string& picture : pictures) {
            host_.ProcessMessages();  // the window stays responsive between pictures
            ThumbStrip1->RaiseGridWidth(static_cast<int>(pictures.size()));
            timeline_.ClearSelection();
            AppendPictureFile(picture, names);
        }
        ProgressBar2->setValue(2);
        timeline_.CaptionEntries(names);
        if (!timeline_.Empty()) SelectEntry(0);

        Panel3->hide();
        ProgressBar2->setValue(3);
        SetStatus("Loading Songs...");
        const std::vector<std::string> songs = UnpackPackageSongs(work);
        if (!songs.empty()) AddToPlayList(songs);

        ProgressBar2->setValue(4);
        SetStatus("Loading Transitions...");
        effects_.ReplaceChosen(ReadEffectLines(work));
        ShowEffectLists();

        ProgressBar2->setValue(5);
        SetStatus("Loading Preferences...");
        ApplyPreferences(ReadPreferences(work));
    } catch (const std::exception& e) {
        SetStatus("");
        throw std::runtime_error("Cannot open the slideshow \"" + path + "\": " + e.what());
    }
    HideProgress();
    SetStatus("");
    // After a load the picture count text ends without " image(s)".
    Label12->setText(QString("Image(s) for Slideshow: %1").arg(PictureCount()));
    Label6->setText(QString::fromStdString(document::PlayListHeading(ListBox3->count())));
    GroupChosen->setTitle(QString::fromStdString(effects_.ChosenCaption()));
    UpdateSlideshowDuration();
    MarkClean(path);
}

void TSlideshowForm::ApplyPreferences(const PlaybackPreferences& prefs) {
    spnViewSlide->setValue(prefs.viewTime);
    spnDuration->setValue(prefs.duration);
    ApplyBackgroundColor(prefs.background);
    CheckBox3->setChecked(prefs.randomEffect);
    CheckBox4->setChecked(prefs.replay);
    VolumeBar->setValue(prefs.volume);
}

PlaybackPreferences TSlideshowForm::CurrentPreferences() const {
    PlaybackPreferences prefs;
    prefs.viewTime = spnViewSlide->value();
    prefs.duration = spnDuration->value();
    prefs.background = backgroundColor_;
    prefs.randomEffect = CheckBox3->isChecked();
    prefs.replay = CheckBox4->isChecked();
    prefs.volume = VolumeBar->value();
    return prefs;
}

// Writes the slideshow as a package at `path`, with the status texts and
// progress positions 1 to 5; the package appears there only when complete.
void TSlideshowForm::WritePackageTo(const std::string& path) {
    PackageContent content;
    content.pictureCount = timeline_.Count();
    content.writePicture = document::TimelinePictureWriter(timeline_);
    content.songs = PlayListPaths();
    content.effectLines = effects_.Chosen();
    content.preferences = CurrentPreferences();
    BusyIndicators busy(Panel3, ProgressBar2);
    ShowProgress(5, 0);
    const PackageProgress progress = [this](int position, const std::string& status) {
        ProgressBar2->setValue(position);
        if (!status.empty()) SetStatus(status);
    };
    DeleteFolderHooks hooks;
    hooks.report = [this](const std::string& message) { host_.ShowMessage(message); };
    WriteFileSafely(path, [&](const std::string& partial) {
        WritePackage(content, WorkFolder(), partial, progress, hooks);
    });
}

void TSlideshowForm::bt_SaveSlideshowClick() {
    if (timeline_.Empty()) {
        SetStatus(kNothingToSave);
        return;
    }
    const std::optional<std::string> target = dialogs_.SaveFile(kSaveShDialog);
    if (!target) return;
    EnsurePackageFolders(WorkFolder());
    host_.ProcessMessages();
    try {
        WritePackageTo(*target);
    } catch (...) {
        SetStatus("");
        throw;
    }
    SavedTo(*target);
}

}  // namespace qv::editor
