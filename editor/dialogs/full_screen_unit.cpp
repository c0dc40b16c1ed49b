#include "editor/dialogs/full_screen_unit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editor/dialogs/fitted_picture_view.h"

namespace qv::editor {

TFullScreenForm::TFullScreenForm(QWidget* parent) : QDialog(parent) {
    setObjectName("FullScreenForm");
    setWindowTitle("Full Screen");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PictureView1 = new FittedPictureView(this, Qt::black);
    PictureView1->setObjectName("PictureView1");
    PictureView1->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(PictureView1);

    Label1 = new QLabel("Press \"Esc\" for Exit", PictureView1);
    Label1->setObjectName("Label1");
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    Label1->setPalette(palette);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->move(0, 0);
    Label1->adjustSize();
}

void TFullScreenForm::FormShow() {
    // Several monitors: the primary screen's size from the desktop's corner.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(640, 480);
    setGeometry(QRect(QPoint(0, 0), size));
    if (working_ != nullptr) {
        // Copying a large picture takes long: off the event loop.
        imaging::Picture copy;
        working_->RunWork([&] { copy = working_->Picture(); });
        PictureView1->SetPicture(std::move(copy));
    } else {
        PictureView1->ClearPicture();
    }
    PictureView1->setFocus();
}

void TFullScreenForm::showEvent(QShowEvent* event) {
    // A window restored by the desktop is not a new opening.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFullScreenForm::keyPressEvent(QKeyEvent* event) {
    // Only Esc closes; Enter and every other key do nothing here.
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        event->accept();
}

void TFullScreenForm::done(int result) {
    PictureView1->ClearPicture();
    QDialog::done(result);
}

}  // namespace qv::editor
