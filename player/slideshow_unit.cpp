#include "player/slideshow_unit.h"

#include <algorithm>
#include <stdexcept>

#include "common/file_handle.h"
#include "common/file_services.h"
#include "common/package.h"
#include "common/paths.h"
#include "common/work_folders.h"
#include "platform/audio/probe.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/operations.h"

namespace qv::player {

gdi::Color ColourOfValue(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return gdi::Color{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v >> 16)};
}

namespace {

// True when the file starts as every JPEG file does; anything else is not
// read whole (a package may hold a huge file under a picture's name).
bool HasJpegSignature(const std::string& path) {
    try {
        FileHandle file = FileHandle::OpenRead(path);
        uint8_t head[3] = {};
        size_t got = 0;
        while (got < sizeof head)
            if (size_t n = file.ReadSome(head + got, sizeof head - got, path))
                got += n;
            else
                break;
        return got == sizeof head && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    } catch (const std::exception&) {
        return false;
    }
}

// The slide of one picture file: its first picture, or the placeholder when
// the file holds none that can be shown.
std::shared_ptr<const imaging::Picture> LoadSlide(const std::string& path) {
    if (!HasJpegSignature(path))
        return std::make_shared<const imaging::Picture>(imaging::PlaceholderPicture());
    auto loaded = imaging::LoadJpegPictures(path);
    if (loaded.empty())
        return std::make_shared<const imaging::Picture>(imaging::PlaceholderPicture());
    return std::make_shared<const imaging::Picture>(std::move(loaded.front().picture));
}

}  // namespace

TSlideshowForm::TSlideshowForm(host::Host& host, PlayerWindow& window,
                               playback::ViewPresenter& runViewScreen, audio::Output& output,
                               std::string workFolder)
    : host_(host),
      window_(window),
      workFolder_(std::move(workFolder)),
      runView_(host, runViewScreen),
      songControl_(*this, host, output),
      run_(*this, runView_, &songControl_, host,
           playback::RunOptions{/*musicFirst*/ true, /*closeAtEnd*/ true}),
      prefetchTimer_(host.CreateTimer()) {
    prefetchTimer_->SetInterval(100);
    prefetchTimer_->OnTimer = [this] { PrefetchNextSlide(); };
}

TSlideshowForm::~TSlideshowForm() = default;

void TSlideshowForm::FormCreate() {
    run_.ResetCounters();
}

void TSlideshowForm::FormShow() {
    runView_.SetBackground(ColourOfValue(prefs_.background));
}

void TSlideshowForm::FormActivate() {
    window_.Repaint();
    if (activated_) return;
    activated_ = true;
    try {
        LoadPackage();
    } catch (const std::exception& e) {
        loadFailed_ = true;
        host_.ShowMessage(std::string("The slideshow cannot be played: ") + e.what());
    }
}

void TSlideshowForm::Status(const std::string& text) {
    window_.SetStatusText(text);
    window_.Repaint();
}

void TSlideshowForm::Progress(int position) {
    window_.SetProgress(position, 5);
    window_.Repaint();
}

void TSlideshowForm::LoadPackage() {
    run_.ResetCounters();
    EnsurePackageFolders(workFolder_);
    // Held open from here to the deletion at close, so that swapping the
    // folder (or the root) for a link meanwhile steers no deletion elsewhere.
    if (!heldFolder_.IsOpen()) heldFolder_ = HeldFolder(workFolder_);
    host_.ProcessMessages();  // the banner gets painted before the work starts

    const std::string package = workFolder_ + kPackageName;
    if (!IsFile(package))
        throw std::runtime_error("the slideshow package \"" + package + "\" was not found.");
    UnpackPackage(package, workFolder_);

    Status("Loading Images...");
    const std::vector<std::string> files = UnpackPictures();
    window_.SetProgressVisible(true);
    Progress(1);
    pictures_ = files;

    Progress(2);
    Progress(3);
    Status("Loading Songs...");
    // A song that cannot be played is skipped: nothing may stop the show.
    songs_.clear();
    for (std::string& song : UnpackPackageSongs(workFolder_))
        if (audio::ProbeSongLength(song)) songs_.push_back(std::move(song));
    if (!songs_.empty()) selected_ = 0;

    Progress(4);
    Status("Loading Transitions...");
    effects_ = ReadEffectLines(workFolder_);

    Progress(5);
    Status("Loading Preferences...");
    ApplyPreferences(ReadPreferences(workFolder_));
    // A faulty settings line leaves its picture as the show: nothing may
    // stop the show.
    slides_ = ReadSlideSettings(workFolder_).list;
    window_.PrepareRunView(ColourOfValue(prefs_.background));
    // The first slide decoded and fitted, the transition's frames made:
    // the first transition then starts as smoothly as the later ones.
    int width = 0, height = 0;
    if (!pictures_.empty() && window_.RunViewSize(width, height))
        runView_.PrepareTransitions(width, height, PictureAt(0));

    window_.SetProgressVisible(false);
    window_.SetProgress(0, 5);
    Status("");
    StartRun();
}

std::vector<std::string> TSlideshowForm::UnpackPictures() {
    unpacking_.reset();
    if (!IsFile(workFolder_ + kImageContainer)) return UnpackPackagePictures(workFolder_);
    unpacking_ = std::make_unique<PictureUnpacking>(workFolder_);
    // A package names its pictures 1_Image.jpg, 2_Image.jpg ... in order:
    // then the time line follows from the entry count, and the show starts
    // once the first two are out while the rest follow. Anything else is
    // loaded as before, once every picture is out.
    const int count = unpacking_->EntryCount();
    const size_t first = static_cast<size_t>(std::min(count, 2));
    const std::vector<std::string> names = unpacking_->WaitForEntries(static_cast<int>(first));
    bool numbered = names.size() >= first;
    for (size_t i = 0; numbered && i < first; ++i)
        numbered = names[i] == PictureFileName(static_cast<int>(i) + 1);
    if (!numbered) {
        const std::string error = unpacking_->WaitForEnd();
        unpacking_.reset();
        if (!error.empty()) throw std::runtime_error(error);
        return PackagePictureFiles(workFolder_);
    }
    std::vector<std::string> files;
    for (int n = 1; n <= count; ++n) files.push_back(workFolder_ + "Images/" + PictureFileName(n));
    return files;
}

void TSlideshowForm::ApplyPreferences(const PlaybackPreferences& prefs) {
    const bool volumeMoved = prefs.volume != prefs_.volume;
    prefs_ = prefs;
    runView_.SetBackground(ColourOfValue(prefs_.background));
    if (volumeMoved) songControl_.VolumeBarChange();
}

void TSlideshowForm::StartRun() {
    run_.StartRun();
    prefetchTimer_->SetEnabled(run_.Running());
}

void TSlideshowForm::SettleTimeLine(int slide) const {
    if (!unpacking_) return;
    const std::vector<std::string> names = unpacking_->WaitForEntries(slide);
    bool numbered = static_cast<int>(names.size()) >= slide;
    for (size_t i = 0; numbered && i < names.size(); ++i)
        numbered = names[i] == PictureFileName(static_cast<int>(i) + 1);
    const bool ended = static_cast<int>(names.size()) >= unpacking_->EntryCount();
    if (numbered && !ended) return;
    // Not numbered in order, or every entry out: the unpacked files decide,
    // as when nothing is unpacked during the show.
    const std::string error = unpacking_->WaitForEnd();
    unpacking_.reset();
    pictures_ = PackagePictureFiles(workFolder_);
    // A damaged later entry: the pictures before it play, and the error is
    // told as a loading error is.
    if (!error.empty()) host_.ShowMessage("Not every picture of the slideshow can be shown: " + error);
}

int TSlideshowForm::PictureCount() const {
    SettleTimeLine(std::max(run_.SlideNumber(), 1));
    return static_cast<int>(pictures_.size());
}

void TSlideshowForm::WaitForPictures() {
    if (!unpacking_) return;
    unpacking_->WaitForEnd();
    SettleTimeLine(static_cast<int>(pictures_.size()) + 1);
}

std::shared_ptr<const imaging::Picture> TSlideshowForm::PictureAt(int index) const {
    const std::string& file = pictures_.at(index);
    if (current_.index != index) {
        if (next_.index == index)
            current_ = std::move(next_);
        else
            current_ = {index, nullptr};  // the old one goes before the new one comes
        next_ = {};
        // The picture may still be on its way out of the package.
        if (!current_.picture && unpacking_) unpacking_->WaitFor(BareFileName(file));
        if (!current_.picture) current_.picture = LoadSlide(file);
    }
    return current_.picture;
}

void TSlideshowForm::PrefetchNextSlide() {
    if (!run_.Running()) {
        prefetchTimer_->SetEnabled(false);
        return;
    }
    if (runView_.EffectRunning()) return;
    // The slide after the current one: SlideNumber() counts from 1.
    int following = run_.SlideNumber();
    if (following >= PictureCount()) {
        if (!prefs_.replay) return;
        following = 0;
    }
    if (following == current_.index || following == next_.index) return;
    const std::string& file = pictures_[static_cast<size_t>(following)];
    if (unpacking_ && !unpacking_->IsOut(BareFileName(file))) return;  // not yet
    next_ = {following, LoadSlide(file)};
}

void TSlideshowForm::PictureView4KeyPress(char key) {
    if (key != 27) return;
    // The banner invites Esc too: without a run in progress (a loading error,
    // an empty slideshow) Esc closes the borderless window, which has no
    // other close button.
    if (run_.Running())
        run_.RunViewKeyPress(key);
    else
        window_.Close();
}

void TSlideshowForm::FormCloseQuery() {
    prefetchTimer_->SetEnabled(false);
    unpacking_.reset();  // no picture is written once the folder goes
    run_.StopForClose();
    DeleteFolderHooks hooks;
    hooks.report = [this](const std::string& message) { host_.ShowMessage(message); };
    if (heldFolder_.IsOpen())
        heldFolder_.Delete(hooks);
    else
        DeleteFolderTree(workFolder_, hooks);
}

}  // namespace qv::player
