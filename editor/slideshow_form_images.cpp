// The Images page: adding, removing and turning pictures, the strip's
// selection and reordering, and the picture dialogs over the working picture.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include <unistd.h>

#include <optional>
#include <set>

#include "common/file_services.h"
#include "common/paths.h"
#include "common/work_folders.h"
#include "editor/busy_loop.h"
#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_unit.h"
#include "editor/document/picture_adder.h"
#include "editor/form_dialogs.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"
#include "platform/imaging/operations.h"

namespace qv::editor {

void TSlideshowForm::ConnectStrip() {
    ThumbStrip1->OnImageSelect = [this](int index) {
        Handle([&] { ThumbStrip1ImageSelect(index); });
    };
    ThumbStrip1->OnDblClick = [this] { Handle([this] { ThumbStrip1DblClick(); }); };
    ThumbStrip1->OnDragDrop = [this](int target) { Handle([&] { ThumbStrip1DragDrop(target); }); };
    ThumbStrip1->OnEndDrag = [this] { Handle([this] { ThumbStrip1EndDrag(); }); };
}

std::string TSlideshowForm::ImagesFolder() {
    return WorkFolder() + "Images/";
}

void TSlideshowForm::SetStatus(const std::string& text) {
    Panel5->setText(QString::fromStdString(text));
    Panel5->repaint();
}

void TSlideshowForm::ShowProgress(int maximum, int position) {
    ProgressBar2->setMaximum(maximum);
    ProgressBar2->setValue(position);
    ProgressBar2->show();
}

void TSlideshowForm::HideProgress() {
    ProgressBar2->hide();
    ProgressBar2->setValue(0);
}

void TSlideshowForm::ShowImageCount() {
    Label12->setText(QString("Image(s) for Slideshow: %1 image(s)").arg(PictureCount()));
}

void TSlideshowForm::TimelineChanged() {
    ThumbStrip1->TimelineChanged();
}

std::string TSlideshowForm::SourcesFolder() {
    return WorkFolder() + "Sources/";
}

// Every page or frame of a file becomes an entry named after the file, so
// the names list stays one name per entry. Files are read on the worker
// threads; each one's entries and thumbnails appear as soon as it and the
// files before it are read. The bar moves page by page, and a file of many
// pages names its page in the status line; Esc stops, the file under way too.
void TSlideshowForm::AddPictureFiles(const std::vector<std::string>& files,
                                     std::vector<std::string>& names,
                                     std::vector<std::string>& unreadable,
                                     std::vector<std::string>& notes) {
    if (files.empty()) return;
    EnsurePrivateFolder(WorkFolder());
    const QSize area = ThumbStrip1->PictureArea();
    document::FileAdder adder(ThumbStrip1->Workers(), files, SourcesFolder(), area.width(),
                              area.height());
    constexpr int kStepsPerFile = 1000;
    ShowProgress(static_cast<int>(files.size()) * kStepsPerFile, 0);
    const QString status = Panel5->text();
    auto takeReady = [&] {
        bool changed = false;
        while (std::optional<document::AddedFile> file = adder.TakeNext()) {
            const int first = timeline_.Count();
            timeline_.ClearSelection();
            document::AppendAddedFile(timeline_, *file, names);
            for (size_t i = 0; i < file->pages.size(); ++i)
                ThumbStrip1->SetThumbnail(timeline_.At(first + static_cast<int>(i)).version,
                                          file->pages[i].thumbnail);
            if (file->unreadable) unreadable.push_back(BareFileName(file->path));
            if (!file->note.empty()) notes.push_back(file->note);
            changed = true;
        }
        if (changed) TimelineChanged();
        const document::AddingProgress progress = adder.Progress();
        ProgressBar2->setValue(static_cast<int>(progress.files * kStepsPerFile));
        const std::string pages = document::AddingStatus(progress);
        const QString text = pages.empty() ? status : QString::fromStdString(pages);
        if (Panel5->text() != text) SetStatus(text.toStdString());
    };
    RunEventLoopUntil([&] { return adder.Finished(); }, takeReady, [&] { adder.Cancel(); });
}

// The copies of files no entry reads any more are deleted: a removed entry
// does not keep its file's copy on disk until the slideshow is closed.
void TSlideshowForm::PruneSources() {
    std::set<std::string> live;
    for (const document::Entry& e : timeline_.Entries()) live.insert(e.source->Path());
    std::vector<std::string> kept;
    ListFolderFiles(SourcesFolder(), kept);
    for (const std::string& path : kept)
        if (!live.count(path)) ::unlink(path.c_str());
}

void TSlideshowForm::ReportAdding(const std::vector<std::string>& unreadable,
                                  const std::vector<std::string>& notes) {
    std::string text;
    if (!unreadable.empty()) {
        text = "These files could not be read:";
        for (const std::string& f : unreadable) text += "\n" + f;
    }
    for (const std::string& note : notes) text += (text.empty() ? "" : "\n\n") + note;
    if (!text.empty()) host_.ShowMessage(text);
}

void TSlideshowForm::SelectEntry(int index) {
    timeline_.Select(index);
    ThumbStrip1->ScrollToEntry(index);
    TimelineChanged();
    if (timeline_.Current() >= 0) ThumbStrip1ImageSelect(timeline_.Current());
}

void TSlideshowForm::btnOpenImageClick() {
    const std::vector<std::string> files = dialogs_.OpenFiles(kOpenPictureDialog1);
    if (files.empty()) return;
    PageControl1->setCurrentIndex(0);
    Panel3->show();
    Panel3->raise();
    Panel3->repaint();
    SetStatus("Loading Images...");
    std::vector<std::string> names = timeline_.BottomCaptions();
    ShowProgress(static_cast<int>(files.size()), 0);
    std::vector<std::string> pictures;
    for (const std::string& f : files) {
        ThumbStrip1->RaiseGridWidth(static_cast<int>(files.size()));
        if (!f.empty()) pictures.push_back(f);
    }
    std::vector<std::string> unreadable, notes;
    try {
        AddPictureFiles(pictures, names, unreadable, notes);
    } catch (...) {
        timeline_.CaptionEntries(names);
        HideProgress();
        Panel3->hide();
        SetStatus("");
        throw;
    }
    timeline_.CaptionEntries(names);
    SelectEntry(timeline_.Count() - 1);
    HideProgress();
    Panel3->hide();
    ShowImageCount();
    SetStatus("");
    UpdateSlideshowDuration();
    ReportAdding(unreadable, notes);
}

void TSlideshowForm::ThumbStrip1ImageSelect(int index) {
    if (index < 0 || index >= timeline_.Count()) return;
    SetWorkingEntry(index);
}

// The selected entry is the one a turn acts on: its thumbnail's reduced
// picture is made ready on the strip's workers, so the turn shows at once.
void TSlideshowForm::SetWorkingEntry(int index) {
    working_.reset();
    workingSource_ = index >= 0 && index < timeline_.Count() ? timeline_.At(index).source : nullptr;
    if (!workingSource_) return;
    const QSize area = ThumbStrip1->PictureArea();
    ThumbStrip1->Workers().Post([source = workingSource_, area,
                                 thumbnails = ThumbStrip1->SharedThumbnails()] {
        thumbnails->Prepare(*source, area.width(), area.height());
    });
}

std::shared_ptr<const imaging::Picture> TSlideshowForm::RunPicture(int index) {
    std::shared_ptr<const imaging::Picture> picture = timeline_.PictureAt(index);
    if (index + 1 < timeline_.Count())
        ThumbStrip1->Workers().Post([source = timeline_.At(index + 1).source,
                                     cache = timeline_.SharedCache()] { cache->Get(*source); });
    return picture;
}

const imaging::Picture& TSlideshowForm::Picture() const {
    static const imaging::Picture empty;
    if (!working_ && workingSource_) working_ = timeline_.Cache().Get(*workingSource_);
    return working_ ? *working_ : empty;
}

void TSlideshowForm::btnDeleteImageClick() {
    if (timeline_.Empty() || timeline_.Current() < 0) return;
    timeline_.RemoveSelected(ImagesFolder());
    SetWorkingEntry(-1);
    PruneSources();
    if (!timeline_.Empty()) {
        timeline_.RenumberEntries();
        ThumbStrip1->ScrollToEntry(timeline_.Current());
        ThumbStrip1ImageSelect(timeline_.Current());
    }
    TimelineChanged();
    ShowImageCount();
    UpdateSlideshowDuration();
}

void TSlideshowForm::btnDeleteAllImagesClick() {
    if (timeline_.Empty()) return;
    timeline_.RemoveAll(ImagesFolder());
    SetWorkingEntry(-1);
    PruneSources();
    TimelineChanged();
    ShowImageCount();
    UpdateSlideshowDuration();
}

void TSlideshowForm::btnFlipLeftClick() {
    if (timeline_.Empty() || timeline_.Current() < 0) return;
    TurnWorkingPicture(false);
}

void TSlideshowForm::btnFlipRightClick() {
    if (timeline_.Empty() || timeline_.Current() < 0) return;
    TurnWorkingPicture(true);
}

// Turns the selected entry. The entry keeps its stored picture and counts
// the turn; its thumbnail is made anew from the stored picture's kept
// reduction (a moment, whatever the picture's size, and exactly the former
// one when turned back). The full turned picture is made only when something
// needs it: a dialog, the run, a save.
void TSlideshowForm::TurnWorkingPicture(bool clockwise) {
    const int index = timeline_.Current();
    if (index < 0) return;
    timeline_.TurnEntry(index, clockwise ? 1 : -1);
    const document::Entry& entry = timeline_.At(index);
    const document::SourcePtr source = entry.source;
    const uint64_t version = entry.version;
    const int width = entry.width, height = entry.height;
    working_.reset();
    workingSource_ = source;
    const QSize area = ThumbStrip1->PictureArea();
    document::ThumbnailMaker& thumbnails = ThumbStrip1->Thumbnails();
    std::optional<imaging::Picture> thumbnail =
        thumbnails.MakeAtOnce(*source, width, height, area.width(), area.height());
    if (!thumbnail)
        RunOffEventLoop([&] {
            thumbnail = thumbnails.Make(*source, width, height, area.width(), area.height());
        });
    ThumbStrip1->SetThumbnail(version, *thumbnail);
    TimelineChanged();
}

void TSlideshowForm::ReplacePicture(const imaging::Picture& picture) {
    working_ = std::make_shared<const imaging::Picture>(picture);
}

void TSlideshowForm::AdoptPicture(imaging::Picture&& picture) {
    working_ = std::make_shared<const imaging::Picture>(std::move(picture));
}

void TSlideshowForm::RunWork(const std::function<void()>& work) {
    RunOffEventLoop(work);
}

void TSlideshowForm::WriteToSelectedEntry() {
    if (timeline_.Current() < 0) return;
    Picture();  // the working picture, decoded if it was not yet
    StoreEdit(working_ ? working_ : std::make_shared<const imaging::Picture>());
}

// Keeps an edit as the selected entry's picture: compressed (off the event
// loop) with its thumbnail made from it at once.
void TSlideshowForm::StoreEdit(std::shared_ptr<const imaging::Picture> picture) {
    const int index = timeline_.Current();
    if (index < 0) return;
    const QSize area = ThumbStrip1->PictureArea();
    document::SourcePtr edited;
    imaging::Picture thumbnail;
    RunOffEventLoop([&] {
        edited = document::PictureSource::OfPicture(*picture);
        if (!picture->Empty()) {
            const document::Size size = document::ThumbnailSize(picture->Width(), picture->Height(),
                                                                area.width(), area.height());
            thumbnail =
                imaging::Resample(*picture, size.width, size.height, imaging::Filter::kNearest);
        }
    });
    timeline_.ReplaceEdited(index, edited, picture);
    workingSource_ = edited;
    ThumbStrip1->SetThumbnail(timeline_.At(index).version, thumbnail);
    TimelineChanged();
}

// The picture dialogs work on the selected entry: nothing without one. The
// working picture is decoded before the dialog opens, off the event loop.
void TSlideshowForm::OpenPictureDialog(QDialog* dialog) {
    if (timeline_.Empty() || timeline_.Current() < 0 || !dialog) return;
    if (!working_ && workingSource_) {
        std::shared_ptr<const imaging::Picture> decoded;
        RunOffEventLoop([&, source = workingSource_] { decoded = timeline_.Cache().Get(*source); });
        working_ = decoded;
    }
    dialogs_.ShowModal(*dialog);
    TimelineChanged();
}

void TSlideshowForm::bt_FullScreenClick() {
    OpenPictureDialog(services_.fullScreenForm);
}

void TSlideshowForm::btnTextClick() {
    OpenPictureDialog(services_.textForm);
}

void TSlideshowForm::bt_ColorCorrectionClick() {
    OpenPictureDialog(services_.colorForm);
}

void TSlideshowForm::ThumbStrip1DblClick() {
    bt_FullScreenClick();
}

void TSlideshowForm::ThumbStrip1DragDrop(int target) {
    if (timeline_.Selected().empty()) return;
    timeline_.MoveSelectedTo(target);
    TimelineChanged();
    ThumbStrip1ImageSelect(timeline_.Current());
}

void TSlideshowForm::ThumbStrip1EndDrag() {
    timeline_.RenumberEntries();
    TimelineChanged();
}

}  // namespace qv::editor
