#pragma once
// The Full Screen window: the working picture alone on black, fitted to the
// primary screen by nearest pixel, until Esc. It exists from start to exit and
// is only shown and hidden; it never changes the working picture.
#include <QDialog>

#include "editor/dialogs/working_picture.h"

class QLabel;

namespace qv::editor {

class FittedPictureView;

class TFullScreenForm final : public QDialog {
  public:
    explicit TFullScreenForm(QWidget* parent = nullptr);

    // The picture shown at each opening; nullptr shows black only.
    void SetWorkingPicture(WorkingPicture* picture) { working_ = picture; }

    // Showing: cover the primary screen, copy the working picture in, take
    // the keyboard focus.
    void FormShow();

    FittedPictureView* PictureView1 = nullptr;
    QLabel* Label1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

  private:
    WorkingPicture* working_ = nullptr;
};

}  // namespace qv::editor
