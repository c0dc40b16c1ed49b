// The Images page: adding, removing and turning pictures, the strip's
// selection and reordering, and the picture dialogs over the working picture.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include "common/paths.h"
#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_unit.h"
#include "editor/document/timeline_files.h"
#include "editor/form_dialogs.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"
#include "platform/imaging/format_registry.h"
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

// Every page or frame of the file becomes an entry named after the file, so
// the names list stays one name per entry.
void TSlideshowForm::AppendPictureFile(const std::string& path, std::vector<std::string>& names) {
    document::AppendPictureFile(timeline_, path, names);
    TimelineChanged();
    // A video beyond the frame cap says which frames it gave.
    if (const std::string note = imaging::PictureFileNote(path); !note.empty())
        host_.ShowMessage(note);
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
    for (size_t k = 0; k < files.size(); ++k) {
        host_.ProcessMessages();
        ThumbStrip1->RaiseGridWidth(static_cast<int>(files.size()));
        if (files[k].empty()) continue;
        ProgressBar2->setValue(static_cast<int>(k + 1));
        timeline_.ClearSelection();
        AppendPictureFile(files[k], names);
    }
    timeline_.CaptionEntries(names);
    SelectEntry(timeline_.Count() - 1);
    HideProgress();
    Panel3->hide();
    ShowImageCount();
    SetStatus("");
    UpdateSlideshowDuration();
}

void TSlideshowForm::ThumbStrip1ImageSelect(int index) {
    if (index < 0 || index >= timeline_.Count()) return;
    basicImage_ = *timeline_.At(index).picture;
}

void TSlideshowForm::btnDeleteImageClick() {
    if (timeline_.Empty() || timeline_.Current() < 0) return;
    timeline_.RemoveSelected(ImagesFolder());
    basicImage_ = imaging::Picture();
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
    basicImage_ = imaging::Picture();
    TimelineChanged();
    ShowImageCount();
    UpdateSlideshowDuration();
}

void TSlideshowForm::btnFlipLeftClick() {
    if (timeline_.Empty() || timeline_.Current() < 0) return;
    basicImage_ = imaging::TurnCounterClockwise(basicImage_);
    WriteToSelectedEntry();
}

void TSlideshowForm::btnFlipRightClick() {
    if (timeline_.Empty() || timeline_.Current() < 0) return;
    basicImage_ = imaging::TurnClockwise(basicImage_);
    WriteToSelectedEntry();
}

void TSlideshowForm::ReplacePicture(const imaging::Picture& picture) {
    basicImage_ = picture;
}

void TSlideshowForm::WriteToSelectedEntry() {
    if (timeline_.Current() < 0) return;
    timeline_.ReplacePicture(timeline_.Current(), basicImage_);
    TimelineChanged();
}

// The picture dialogs work on the selected entry: nothing without one.
void TSlideshowForm::OpenPictureDialog(QDialog* dialog) {
    if (timeline_.Empty() || timeline_.Current() < 0 || !dialog) return;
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
