#pragma once
// The Common Color Correction window: brightness, contrast and saturation from
// -100 to 100 on three vertical sliders, a reduced preview that follows them,
// Accept to apply them to the working picture. It exists from start to exit,
// is only shown and hidden, stays on top, and keeps the three amounts from one
// opening to the next.
#include <QDialog>

#include "editor/dialogs/working_picture.h"
#include "platform/imaging/picture.h"

class QPushButton;
class QSlider;
class QSpinBox;

namespace qv::editor {

class FittedPictureView;
class HelpTextView;

class TCommonColorForm final : public QDialog {
  public:
    explicit TCommonColorForm(QWidget* parent = nullptr);

    // The picture each opening works on; nullptr (or an empty picture) leaves
    // the dialog with nothing to change.
    void SetWorkingPicture(WorkingPicture* picture) { working_ = picture; }

    // Handlers (tests call them directly).
    void FormShow();
    void tb_BrightnessChange();  // any of the three sliders
    void bt_AcceptCommonColorClick();
    void bt_CancelClick();

    // The preview as computed now, at its reduced size.
    const imaging::Picture& PreviewPicture() const { return preview_; }

    HelpTextView* HelpView = nullptr;
    FittedPictureView* CommonColorImage = nullptr;
    QSlider* tb_Brightness = nullptr;
    QSlider* tb_Contrast = nullptr;
    QSlider* tb_Saturation = nullptr;
    QSpinBox* se_Brightness = nullptr;
    QSpinBox* se_Contrast = nullptr;
    QSpinBox* se_Saturation = nullptr;
    QPushButton* bt_AcceptCommonColor = nullptr;
    QPushButton* bt_Cancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

  private:
    void BuildColumn(int column, const QString& name, QSlider*& slider, QSpinBox*& spin);
    // Restores the working picture unless accepted, then drops the copies.
    void FormCloseQuery();

    WorkingPicture* working_ = nullptr;
    bool accepted_ = false;
    bool open_ = false;
    imaging::Picture fullCopy_;
    imaging::Picture previewCopy_;
    imaging::Picture preview_;
};

}  // namespace qv::editor
