#pragma once
// The Add Text window: single-line texts placed over a copy of the working
// picture, set up with the controls on the right, merged into the picture by
// Accept. It exists from start to exit and is only shown and hidden; every
// opening starts from the working picture and one new text object.
#include <QDialog>

#include "editor/dialogs/working_picture.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace qv::editor {

class ColourBox;
class HelpTextView;
class TextImageView;
struct TextControls;

class TTextForm final : public QDialog {
  public:
    explicit TTextForm(QWidget* parent = nullptr);

    // The picture each opening works on; nullptr (or an empty picture) gives
    // nothing to write on.
    void SetWorkingPicture(WorkingPicture* picture) { working_ = picture; }

    // Handlers (tests call them directly).
    void FormShow();
    void AddTextObject();
    void bt_AddNewTextClick();
    void bt_DeleteObjectClick();
    void cb_FontChange();
    void cb_FontStyleChange();
    void cb_FontColorChange();
    void se_FontHeightChange();
    void se_TextTransparentChange();
    void cb_SoftShadowClick();
    void TextImageSelectObject();
    void bt_AcceptTextClick();
    void bt_CancelClick();

    HelpTextView* HelpView = nullptr;
    TextImageView* TextImage = nullptr;
    QComboBox* cb_Font = nullptr;  // family names as the desktop lists them
    QSlider* tb_FontHeight = nullptr;
    QSpinBox* se_FontHeight = nullptr;
    QComboBox* cb_FontStyle = nullptr;
    QCheckBox* cb_SoftShadow = nullptr;
    ColourBox* cb_FontColor = nullptr;
    QSlider* tb_Transparent = nullptr;
    QSpinBox* se_TextTransparent = nullptr;
    QPushButton* bt_AddNewText = nullptr;
    QPushButton* bt_DeleteObject = nullptr;
    QPushButton* bt_AcceptText = nullptr;
    QPushButton* bt_Cancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void BuildControls();
    void Wire();
    int PictureHeight() const;
    // Shows the controls' values without applying them to any object.
    void ShowControls(const TextControls& controls);

    WorkingPicture* working_ = nullptr;
    QString templateText_;  // the text of the next new object
    bool showingSelection_ = false;
};

}  // namespace qv::editor
