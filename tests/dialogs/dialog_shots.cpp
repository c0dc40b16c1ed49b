// Opens each picture dialog on a sample picture and saves a PNG of it, to
// look at the dialogs: dialog_shots OUT_FOLDER (run it under xvfb-run).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "editor/core/sample_pictures.h"
#include "editor/picture_settings_dialog.h"
#include "editor/dialogs/colour_box.h"
#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_object_item.h"
#include "editor/dialogs/text_unit.h"
#include "editor/dialogs/text_view.h"
#include "platform/imaging/operations.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// Twenty passes of the event loop let pending layout, paint and deferred events run before a grab;
// the count is fixed, not a wait on any condition.
void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// Renders the widget into a pixmap and writes it as a PNG at the given path; the result of save is
// not checked.
void Save(QWidget& window, const QString& path) {
    Settle();
    window.grab().save(path);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qv::editor;
    QApplication app(argc, argv);
    // Without an argument the PNGs go into the current folder.
    const QString folder = argc > 1 ? QString(argv[1]) : QString(".");
    const auto samples = DrawSamplePictures();
    // All three picture dialogs share this one fake working picture: the first sample resampled to
    // 800 by 600 with a Lanczos filter.
    test::FakeWorkingPicture working(
        qv::imaging::Resample(*samples[0], 800, 600, qv::imaging::Filter::kLanczos3));

    TTextForm text;
    text.SetWorkingPicture(&working);
    text.show();
    text.cb_FontColor->Select({255, 255, 0});
    text.cb_SoftShadow->setChecked(true);
    text.bt_AddNewTextClick();
    Save(text, folder + "/text_form.png");
    // Simulates the pointer entering the picture view so the help panel changes, then opens the
    // in-place editor on the last object, the one just added.
    text.TextImage->onMouseEnter();
    Save(text, folder + "/text_form_help.png");
    text.TextImage->BeginEdit(text.TextImage->Objects().back());
    Save(text, folder + "/text_form_edit.png");
    // The edit is ended and the form cancelled, so no text reaches the shared working picture
    // before the next dialog uses it.
    text.TextImage->EndEdit(true);
    text.bt_CancelClick();

    TCommonColorForm color;
    color.SetWorkingPicture(&working);
    color.show();
    color.tb_Saturation->setValue(40);
    color.tb_Contrast->setValue(15);
    Save(color, folder + "/color_form.png");
    color.bt_CancelClick();

    TFullScreenForm full;
    full.SetWorkingPicture(&working);
    full.show();
    Save(full, folder + "/full_screen.png");
    full.reject();

    PictureSettingsDialog settings(nullptr);
    settings.SetPicture(samples[0]);
    settings.ownMotion->setChecked(true);
    // The second group of four frame values, frames[4] to frames[7], gets these numbers with own
    // motion on and the second easing entry, so the shot shows non-default settings.
    const double end[4] = {0.45, 0.3, 0.45, 0.45};
    for (int i = 0; i < 4; ++i) settings.frames[4 + i]->setValue(end[i]);
    settings.ease->setCurrentIndex(1);
    settings.show();
    Save(settings, folder + "/picture_settings.png");
    return 0;
}
