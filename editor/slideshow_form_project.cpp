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

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "common/file_services.h"
#include "common/package.h"
#include "common/paths.h"
#include "common/safe_write.h"
#include "common/work_folders.h"
#include "editor/busy_loop.h"
#include "editor/core/command_texts.h"
#include "editor/document/picture_adder.h"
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

// A fresh folder beside the work folder that an opened package is read into;
// removed again unless it is kept (it then becomes the work folder).
class StagingFolder {
  public:
    StagingFolder() {
        std::string pattern = WorkRoot() + "Opening-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("Cannot create a folder in \"" + WorkRoot() + "\"");
        path_ = pattern;
    }
    ~StagingFolder() {
        if (!path_.empty()) DeleteFolderTree(path_, {});
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    std::string Path() const { return path_ + "/"; }
    // Renames the folder to `target` (which must not hold anything).
    void MoveTo(const std::string& target) {
        std::string to = target;
        while (to.size() > 1 && to.back() == '/') to.pop_back();
        ::rmdir(to.c_str());
        if (::rename(path_.c_str(), to.c_str()) != 0)
            throw std::runtime_error("Cannot use the folder \"" + to +
                                     "\": " + std::strerror(errno));
        path_.clear();
    }

  private:
    std::string path_;
};

// The opened package's pictures stay on disk as the entries' sources, in a
// folder of their own: Images/ is emptied whenever a package is written.
constexpr const char* kOpenedFolder = "Opened/";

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
    showSlides_ = {};
    SetWorkingEntry(-1);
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

// The package is read and checked whole in a fresh folder first (members
// unpacked, each picture probed and given its thumbnail on the worker
// threads); only when all of it loads does it replace the slideshow, so a
// damaged package leaves the window as it was.
void TSlideshowForm::LoadSlideshow(const std::string& path) {
    std::optional<StagingFolder> staging;
    SlideshowPackage package;
    std::vector<document::AddedFile> files;
    {
        BusyIndicators busy(Panel3, ProgressBar2);
        try {
            host_.ProcessMessages();
            staging.emplace();
            Panel3->show();
            Panel3->raise();
            ShowProgress(5, 1);
            SetStatus("Loading Images...");
            const std::string folder = staging->Path();
            RunOffEventLoop([&] {
                package = ReadPackage(path, folder);
                if (::rename((folder + "Images").c_str(), (folder + kOpenedFolder).c_str()) != 0)
                    throw std::runtime_error(std::string("Cannot read the pictures: ") +
                                             std::strerror(errno));
                EnsurePackageFolders(folder);
            });
            std::vector<std::string> pictures;
            for (const std::string& p : package.pictures)
                pictures.push_back(folder + kOpenedFolder + BareFileName(p));
            const QSize area = ThumbStrip1->PictureArea();
            document::FileAdder adder(ThumbStrip1->Workers(), pictures, "", area.width(),
                                      area.height());
            const int count = static_cast<int>(pictures.size());
            if (count > 0) ProgressBar2->setMaximum(5 * count);
            RunEventLoopUntil([&] { return adder.Finished(); },
                              [&] {
                                  while (std::optional<document::AddedFile> file = adder.TakeNext())
                                      files.push_back(std::move(*file));
                                  if (count > 0) ProgressBar2->setValue(count + adder.Taken());
                              });
        } catch (const std::exception& e) {
            SetStatus("");
            throw std::runtime_error("Cannot open the slideshow \"" + path + "\": " + e.what());
        }
    }

    // From here on the package replaces the slideshow.
    const std::string staged = staging->Path();
    EmptyDocument();
    Label12->setText("Image(s) for Slideshow: 0");
    Label6->setText("Play List: 0 song(s)");
    const std::string work = WorkFolder();
    BusyIndicators busy(Panel3, ProgressBar2);
    try {
        staging->MoveTo(work);
        ShowProgress(5, 2);
        std::vector<std::string> names;
        for (document::AddedFile& file : files) {
            ThumbStrip1->RaiseGridWidth(static_cast<int>(files.size()));
            file.keptPath = work + kOpenedFolder + BareFileName(file.keptPath);
            const int first = timeline_.Count();
            document::AppendAddedFile(timeline_, file, names);
            for (size_t i = 0; i < file.pages.size(); ++i)
                ThumbStrip1->SetThumbnail(timeline_.At(first + static_cast<int>(i)).version,
                                          file.pages[i].thumbnail);
        }
        timeline_.CaptionEntries(names);
        TimelineChanged();
        if (!timeline_.Empty()) SelectEntry(0);

        Panel3->hide();
        ProgressBar2->setValue(3);
        SetStatus("Loading Songs...");
        std::vector<std::string> songs;
        for (const std::string& song : package.songs)
            songs.push_back(work + "Songs/" + song.substr(staged.size() + 6));
        if (!songs.empty()) AddToPlayList(songs);

        ProgressBar2->setValue(4);
        SetStatus("Loading Transitions...");
        effects_.ReplaceChosen(package.effectLines);
        ShowEffectLists();

        ProgressBar2->setValue(5);
        SetStatus("Loading Preferences...");
        ApplyPreferences(package.preferences);
        const size_t lines = std::min(package.slides.slides.size(), static_cast<size_t>(timeline_.Count()));
        for (size_t i = 0; i < lines; ++i)
            timeline_.SetSlideLine(static_cast<int>(i), package.slides.slides[i]);
        showSlides_ = package.slides;
        showSlides_.slides.clear();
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
    // A faulty settings line leaves its picture as the show; the rest opened.
    for (const std::string& error : package.slideErrors) host_.ShowMessage(error);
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
// progress positions 1 to 5 (the pictures counted within the first step);
// the package appears there only when complete. The writing runs off the
// event loop, one picture at a time.
void TSlideshowForm::WritePackageTo(const std::string& path) {
    const int count = timeline_.Count();
    std::atomic<int> position{0}, written{0};
    std::mutex mutex;
    std::string status;
    std::vector<std::string> reports;
    PackageContent content;
    content.pictureCount = count;
    content.writePicture = document::TimelinePictureWriter(timeline_, [&](int n) { written = n; });
    content.songs = PlayListPaths();
    content.effectLines = effects_.Chosen();
    content.preferences = CurrentPreferences();
    content.slides = SlideList();
    BusyIndicators busy(Panel3, ProgressBar2);
    const int scale = std::max(1, count);
    ShowProgress(5 * scale, 0);
    const PackageProgress progress = [&](int p, const std::string& text) {
        position = p;
        std::lock_guard lock(mutex);
        if (!text.empty()) status = text;
    };
    DeleteFolderHooks hooks;
    hooks.report = [&](const std::string& message) {
        std::lock_guard lock(mutex);
        reports.push_back(message);
    };
    const std::string work = WorkFolder();
    auto show = [&] {
        const int p = position;
        ProgressBar2->setValue(p * scale + (p == 1 ? written.load() : 0));
        std::string text;
        {
            std::lock_guard lock(mutex);
            text.swap(status);
        }
        if (!text.empty()) SetStatus(text);
    };
    auto showReports = [&] {
        for (const std::string& message : reports) host_.ShowMessage(message);
    };
    try {
        RunOffEventLoop(
            [&] {
                WriteFileSafely(path, [&](const std::string& partial) {
                    WritePackage(content, work, partial, progress, hooks);
                });
            },
            show);
    } catch (...) {
        showReports();
        throw;
    }
    show();
    showReports();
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
