/*
 * Builds the Common Color Correction dialog: a help strip, a preview and three columns for
 * brightness, contrast and saturation, each a glyph, a slider from -100 to 100 and a spin box.
 * When it opens, FormShow copies the working picture through working_ and keeps a reduced copy;
 * each slider change redraws the preview from that reduced copy. Accept applies the values to the
 * full copy and hands the result to working_; any closing goes through done and FormCloseQuery,
 * which give working_ the unchanged copy back when not accepted and free the copies.
 */
#include "editor/dialogs/common_color_unit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>

#include "editor/dialogs/core/dialog_help_texts.h"
#include "editor/dialogs/core/preview_size.h"
#include "editor/dialogs/fitted_picture_view.h"
#include "editor/dialogs/slider_glyphs.h"
#include "editor/gradient.h"
#include "editor/help_view.h"
#include "platform/imaging/operations.h"

namespace qv::editor {
namespace {

// The fixed client size; the preview fills the height below the help strip.
constexpr int kClientWidth = 695;
constexpr int kClientHeight = 453;
constexpr int kHelpHeight = 37;
constexpr int kPreviewHeight = 414;
// The preview is 521 wide, leaving 8 pixels before the columns.
constexpr int kColumnsLeft = 529;  // right of the preview, with a small gap
constexpr int kColumnWidth = 55;

}  // namespace

TCommonColorForm::TCommonColorForm(QWidget* parent) : QDialog(parent) {
    setObjectName("CommonColorForm");
    setWindowTitle("Common Color Correction");
    setModal(true);
    // Stays on top of the other windows while it is open.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kClientWidth, kClientHeight);

    HelpView = new HelpTextView(this);
    HelpView->setObjectName("HelpView");
    HelpView->setGeometry(0, 0, kClientWidth, kHelpHeight);

    CommonColorImage = new FittedPictureView(this, kGradientEnd);
    CommonColorImage->setObjectName("CommonColorImage");
    CommonColorImage->setGeometry(0, kHelpHeight + 1, 521, kPreviewHeight);

    BuildColumn(0, "Brightness", tb_Brightness, se_Brightness);
    BuildColumn(1, "Contrast", tb_Contrast, se_Contrast);
    BuildColumn(2, "Saturation", tb_Saturation, se_Saturation);

    bt_AcceptCommonColor = new QPushButton("Accept", this);
    bt_AcceptCommonColor->setObjectName("bt_AcceptCommonColor");
    bt_AcceptCommonColor->setToolTip("Accept");
    bt_AcceptCommonColor->setGeometry(kColumnsLeft + 4, 382, 158, 28);
    // Not auto-default, so Return does not press these buttons.
    bt_AcceptCommonColor->setAutoDefault(false);
    connect(bt_AcceptCommonColor, &QPushButton::clicked, this,
            [this] { bt_AcceptCommonColorClick(); });

    bt_Cancel = new QPushButton("Cancel", this);
    bt_Cancel->setObjectName("bt_Cancel");
    bt_Cancel->setToolTip("Cancel");
    bt_Cancel->setGeometry(kColumnsLeft + 4, 416, 158, 28);
    bt_Cancel->setAutoDefault(false);
    connect(bt_Cancel, &QPushButton::clicked, this, [this] { bt_CancelClick(); });
}

void TCommonColorForm::BuildColumn(int column, const QString& name, QSlider*& slider,
                                   QSpinBox*& spin) {
    // Columns start at 529, 584 and 639; the last ends at 694, inside the 695-wide window.
    const int left = kColumnsLeft + column * kColumnWidth;

    auto* glyph = new QLabel(this);
    glyph->setObjectName("Glyph" + name);
    glyph->setPixmap(SliderGlyph(column));
    glyph->setToolTip(name);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setGeometry(left, kHelpHeight + 8, kColumnWidth, 24);

    slider = new QSlider(Qt::Vertical, this);
    slider->setObjectName("tb_" + name);
    slider->setToolTip(name);
    slider->setRange(-100, 100);
    slider->setValue(0);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval(5);
    // Up is more: the slider's top stands for +100.
    slider->setInvertedAppearance(false);
    slider->setGeometry(left + (kColumnWidth - 30) / 2, kHelpHeight + 36, 30, 250);

    spin = new QSpinBox(this);
    spin->setObjectName("se_" + name);
    spin->setToolTip(name);
    spin->setRange(-100, 100);
    spin->setValue(0);
    spin->setAlignment(Qt::AlignRight);
    // Stepped by its arrows only: typing into the field is off.
    if (auto* field = spin->findChild<QLineEdit*>()) field->setReadOnly(true);
    spin->setGeometry(left + 2, kHelpHeight + 292, kColumnWidth - 4, 24);

    // Every slider, whatever its column, calls the same handler, which redraws from all three
    // values.
    connect(slider, &QSlider::valueChanged, this, [this] { tb_BrightnessChange(); });
    // Spin box to slider and slider back to spin box: the round trip stops because setting an
    // equal value emits no further change.
    connect(spin, &QSpinBox::valueChanged, slider,
            [slider](int value) { slider->setValue(value); });
}

// The sliders are not reset here, so a reopened form starts from the values last set.
void TCommonColorForm::FormShow() {
    HelpView->ShowText(ColorFormHelp());
    accepted_ = false;
    open_ = true;
    auto copy = [this] {
        // Without working_ or with no picture, the copies stay empty and the preview is blank.
        fullCopy_ = working_ != nullptr ? working_->Picture() : imaging::Picture();
        if (fullCopy_.Empty()) {
            previewCopy_ = imaging::Picture();
        } else {
            // The reduced copy is made once per opening, so slider moves only process that smaller
            // picture.
            const PreviewSize size = ColorPreviewSize(fullCopy_.Width(), fullCopy_.Height());
            previewCopy_ =
                imaging::Resample(fullCopy_, size.width, size.height, imaging::Filter::kNearest);
        }
    };
    if (working_ != nullptr)
        working_->RunWork(copy);
    else
        copy();
    // Draws the first preview with the current slider values.
    tb_BrightnessChange();
}

void TCommonColorForm::tb_BrightnessChange() {
    se_Brightness->setValue(tb_Brightness->value());
    se_Contrast->setValue(tb_Contrast->value());
    se_Saturation->setValue(tb_Saturation->value());
    // Every preview starts again from the reduced copy, so changes never
    // pile up.
    preview_ = previewCopy_;
    if (!preview_.Empty())
        imaging::AdjustBrightnessContrastSaturation(preview_, tb_Brightness->value(),
                                                    tb_Contrast->value(), tb_Saturation->value());
    CommonColorImage->SetPicture(preview_);
}

void TCommonColorForm::bt_AcceptCommonColorClick() {
    accepted_ = true;
    if (working_ != nullptr && !fullCopy_.Empty()) {
        imaging::Picture picture;
        // The values are read before RunWork, so the work lambda uses no widget.
        const int brightness = tb_Brightness->value(), contrast = tb_Contrast->value(),
                  saturation = tb_Saturation->value();
        working_->RunWork([&] {
            picture = fullCopy_;
            imaging::AdjustBrightnessContrastSaturation(picture, brightness, contrast, saturation);
        });
        // The adjusted picture goes to working_ and is then written to the selected entry.
        working_->AdoptPicture(std::move(picture));
        working_->WriteToSelectedEntry();
    }
    // accept() ends in done, where FormCloseQuery sees accepted_ set and does not restore the
    // copy.
    accept();
}

void TCommonColorForm::bt_CancelClick() {
    accepted_ = false;
    reject();
}

void TCommonColorForm::FormCloseQuery() {
    // open_ makes the cleanup run once per opening.
    if (!open_) return;
    open_ = false;
    if (!accepted_ && working_ != nullptr && !fullCopy_.Empty())
        working_->AdoptPicture(std::move(fullCopy_));
    CommonColorImage->ClearPicture();
    fullCopy_ = imaging::Picture();
    previewCopy_ = imaging::Picture();
    preview_ = imaging::Picture();
}

void TCommonColorForm::showEvent(QShowEvent* event) {
    // A window restored by the desktop is not a new opening.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TCommonColorForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintWindowGradient(painter, rect());
}

void TCommonColorForm::done(int result) {
    // Both accept and reject end here, so the cleanup runs before the dialog closes.
    FormCloseQuery();
    QDialog::done(result);
}

}  // namespace qv::editor
