/*
 * Builds the Add Text window and connects its controls to the text view. Construction places every
 * control at fixed coordinates and then wires signals, so Wire relies on the pointers
 * BuildControls creates. Each non-spontaneous show resets the controls, copies the working picture
 * into the view off the event loop, and adds one text object. Control handlers restyle the
 * selected objects unless showingSelection_ is raised; ShowControls raises it while it mirrors a
 * new selection into the controls. Accept blends the objects into the view's picture and hands the
 * picture back to the working picture, and done() empties the view however the window closes.
 */
#include "editor/dialogs/text_unit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>

#include "editor/dialogs/colour_box.h"
#include "editor/dialogs/core/dialog_help_texts.h"
#include "editor/dialogs/core/text_rules.h"
#include "editor/dialogs/picture_image.h"
#include "editor/dialogs/text_object_item.h"
#include "editor/dialogs/text_view.h"
#include "editor/gradient.h"
#include "editor/help_view.h"

namespace qv::editor {
namespace {

// The fixed client size. The text view's top is kHelpHeight + 1 = 58 and its height is 423, so it
// ends exactly at 481.
constexpr int kClientWidth = 699;
constexpr int kClientHeight = 481;
// The help panel is tall enough for a title and two lines.
constexpr int kHelpHeight = 57;
// The right-hand panel column. The text view spans x 4..493, so starting at 497 leaves a 4-pixel
// gap.
constexpr int kPanelLeft = 497;
// 497 + 194 = 691, leaving an 8-pixel margin to the 699-pixel client width.
constexpr int kPanelWidth = 194;

// A slider and a spin box side by side in a titled group, kept equal.
QGroupBox* SliderGroup(QWidget* parent, const QString& title, QSlider*& slider, QSpinBox*& spin,
                       int low, int high, int value, int tick, int top) {
    // The slider and the spin box get the same range and starting value here; Wire keeps them
    // equal afterwards.
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(kPanelLeft, top, kPanelWidth, 56);
    slider = new QSlider(Qt::Horizontal, group);
    slider->setRange(low, high);
    slider->setValue(value);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(tick);
    slider->setGeometry(8, 20, 120, 28);
    spin = new QSpinBox(group);
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight);
    spin->setGeometry(134, 21, 52, 24);
    return group;
}

QLabel* Caption(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(kPanelLeft, top, kPanelWidth, 16);
    return label;
}

// Shared factory for the four buttons, so each has an object name, a tooltip and a fixed place.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QString& tip,
                    QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Without this, a focused button could become the dialog's default button, and Enter would
    // press it.
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

}  // namespace

// templateText_ starts empty; AddTextObject fills it in on first use.
TTextForm::TTextForm(QWidget* parent) : QDialog(parent), templateText_() {
    setObjectName("TextForm");
    setWindowTitle("Add Text");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    BuildControls();
    Wire();
}

void TTextForm::BuildControls() {
    // The help panel runs across the whole top of the window. Its scroll bar is off, so text
    // longer than the panel is cut rather than scrolled.
    HelpView = new HelpTextView(this);
    HelpView->setObjectName("HelpView");
    HelpView->setGeometry(0, 0, kClientWidth, kHelpHeight);
    HelpView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    TextImage = new TextImageView(this);
    TextImage->setObjectName("TextImage");
    TextImage->setGeometry(4, kHelpHeight + 1, 489, 423);

    Caption(this, "Font", 63);
    cb_Font = new QComboBox(this);
    cb_Font->setObjectName("cb_Font");
    // Only smoothly scalable families are offered, because the text is drawn at a pixel size
    // derived from the picture height, and such fonts can take any size.
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(family)) families.push_back(family.toStdString());
    for (const std::string& item : FontFamilyItems(families))
        cb_Font->addItem(QString::fromStdString(item));
    cb_Font->setGeometry(kPanelLeft, 80, kPanelWidth, 26);

    // The font height is chosen as a percent that FontHeightFor turns into pixels of the current
    // picture's height.
    SliderGroup(this, "Font Height", tb_FontHeight, se_FontHeight, kMinFontPercent, kMaxFontPercent,
                kDefaultFontPercent, 5, 110)
        ->setObjectName("FontHeightGroup");
    tb_FontHeight->setObjectName("tb_FontHeight");
    se_FontHeight->setObjectName("se_FontHeight");

    Caption(this, "Font Style", 171);
    cb_FontStyle = new QComboBox(this);
    cb_FontStyle->setObjectName("cb_FontStyle");
    for (const std::string& item : FontStyleItems())
        cb_FontStyle->addItem(QString::fromStdString(item));
    cb_FontStyle->setGeometry(kPanelLeft, 188, kPanelWidth, 26);

    cb_SoftShadow = new QCheckBox("Soft Shadow", this);
    cb_SoftShadow->setObjectName("cb_SoftShadow");
    cb_SoftShadow->setGeometry(kPanelLeft, 220, kPanelWidth, 22);

    Caption(this, "Font Color", 246);
    cb_FontColor = new ColourBox(this);
    cb_FontColor->setObjectName("cb_FontColor");
    cb_FontColor->setGeometry(kPanelLeft, 263, kPanelWidth, 26);

    // Transparency runs from 0 to 255 and starts at 255, with a tick every 15, giving 17 tick
    // intervals.
    SliderGroup(this, "Text Transparency", tb_Transparent, se_TextTransparent, 0, 255, 255, 15, 295)
        ->setObjectName("TransparencyGroup");
    tb_Transparent->setObjectName("tb_Transparent");
    se_TextTransparent->setObjectName("se_TextTransparent");

    // half = (194 - 6) / 2 = 94. New spans x 497..591 and Remove spans x 597..691, with a 6-pixel
    // gap, so Remove ends at the panel's right edge.
    const int half = (kPanelWidth - 6) / 2;
    bt_AddNewText =
        Button(this, "bt_AddNewText", "New", "New Text", QRect(kPanelLeft, 363, half, 28));
    bt_DeleteObject = Button(this, "bt_DeleteObject", "Remove", "Remove Text",
                             QRect(kPanelLeft + half + 6, 363, half, 28));
    bt_AcceptText = Button(this, "bt_AcceptText", "Accept", "Accept Text",
                           QRect(kPanelLeft, 413, kPanelWidth, 28));
    bt_Cancel =
        Button(this, "bt_Cancel", "Cancel", "Cancel", QRect(kPanelLeft, 447, kPanelWidth, 28));
}

void TTextForm::Wire() {
    connect(bt_AddNewText, &QPushButton::clicked, this, [this] { bt_AddNewTextClick(); });
    connect(bt_DeleteObject, &QPushButton::clicked, this, [this] { bt_DeleteObjectClick(); });
    connect(bt_AcceptText, &QPushButton::clicked, this, [this] { bt_AcceptTextClick(); });
    connect(bt_Cancel, &QPushButton::clicked, this, [this] { bt_CancelClick(); });
    connect(cb_Font, &QComboBox::currentIndexChanged, this, [this] { cb_FontChange(); });
    connect(cb_FontStyle, &QComboBox::currentIndexChanged, this, [this] { cb_FontStyleChange(); });
    connect(cb_FontColor, &QComboBox::currentIndexChanged, this, [this] { cb_FontColorChange(); });
    connect(cb_SoftShadow, &QCheckBox::toggled, this, [this] { cb_SoftShadowClick(); });
    // Both directions end in the spin box's signal, so the handler runs once per change whichever
    // control moved. The echo back to the slider stops because setting an equal value emits
    // nothing.
    connect(tb_FontHeight, &QSlider::valueChanged, se_FontHeight, &QSpinBox::setValue);
    connect(se_FontHeight, &QSpinBox::valueChanged, this, [this] {
        tb_FontHeight->setValue(se_FontHeight->value());
        se_FontHeightChange();
    });
    connect(tb_Transparent, &QSlider::valueChanged, se_TextTransparent, &QSpinBox::setValue);
    connect(se_TextTransparent, &QSpinBox::valueChanged, this, [this] {
        tb_Transparent->setValue(se_TextTransparent->value());
        se_TextTransparentChange();
    });
    // The view reports selection changes and mouse entry through plain callbacks, not signals.
    TextImage->onSelectObject = [this] { TextImageSelectObject(); };
    TextImage->onMouseEnter = [this] { HelpView->ShowText(TextImageHelp()); };
    TextImage->onMouseLeave = [this] { HelpView->ShowText(TextFormLeaveHelp()); };
    // Only these two buttons get hover help, through eventFilter.
    bt_AddNewText->installEventFilter(this);
    bt_DeleteObject->installEventFilter(this);
}

int TTextForm::PictureHeight() const {
    return TextImage->Picture().Height();
}

// Resetting the controls fires their handlers, but those reach only selected objects, and after
// done() the view holds none.
void TTextForm::FormShow() {
    HelpView->ShowText(TextFormOpeningHelp());
    cb_Font->setCurrentIndex(0);
    cb_FontStyle->setCurrentIndex(0);
    cb_FontColor->Select(Rgb{0, 0, 0});
    tb_FontHeight->setValue(kDefaultFontPercent);
    se_FontHeight->setValue(kDefaultFontPercent);
    cb_SoftShadow->setChecked(false);
    tb_Transparent->setValue(255);
    se_TextTransparent->setValue(255);
    // Copying a large picture and making its shown image take long: off the
    // event loop.
    imaging::Picture picture;
    QImage shown;
    // Without a working picture, an empty picture and a null image go to the view, and
    // AddTextObject finds nothing to write on.
    if (working_ != nullptr)
        working_->RunWork([&] {
            picture = working_->Picture();
            shown = ShownImage(picture, TextImageView::kShownLongest);
        });
    // The overload taking the shown image avoids computing it again on the event loop.
    TextImage->SetPicture(std::move(picture), std::move(shown));
    AddTextObject();
}

void TTextForm::AddTextObject() {
    const int height = PictureHeight();
    if (height <= 0) return;  // nothing to write on
    const int percent = se_FontHeight->value();
    // templateText_ is set only here, so every new object starts with the same text.
    if (templateText_.isEmpty()) templateText_ = kDefaultObjectText;
    TextAttributes attributes;
    attributes.fontName = cb_Font->currentText().toStdString();
    attributes.fontHeight = FontHeightFor(height, percent);
    // An item that maps to no styles falls back to default-constructed styles.
    attributes.styles = StylesOfItem(cb_FontStyle->currentIndex()).value_or(FontStyles{});
    attributes.colour = cb_FontColor->Selected();
    attributes.transparency = tb_Transparent->value();
    attributes.softShadow = cb_SoftShadow->isChecked();
    // The new box sits 5 pixels in from the top left corner. Its height equals the font height,
    // and its width comes from the same picture height and percent.
    const QRectF box(5, 5, NewBoxWidthFor(height, percent), FontHeightFor(height, percent));
    auto object = std::make_unique<TextObjectItem>(templateText_, attributes, box);
    // Rendered before it shows: on a large picture that takes long.
    if (working_ != nullptr)
        object->PrepareLayer(QRectF(0, 0, TextImage->Picture().Width(), height),
                             [this](const std::function<void()>& work) { working_->RunWork(work); });
    TextImage->AddObject(std::move(object));
}

void TTextForm::bt_AddNewTextClick() {
    // Clearing the selection first leaves the new object as the only selected one.
    TextImage->DeselectAll();
    AddTextObject();
}

void TTextForm::bt_DeleteObjectClick() {
    // RemoveSelected first ends any in-place edit, keeping the typed text.
    TextImage->RemoveSelected();
}

namespace {

// Applies a change to the attributes of every selected object.
template <typename Change>
void ForSelected(TextImageView& view, Change change) {
    // Each object gets its own copy of its attributes changed and written back through
    // SetAttributes, so the object's change handling runs for every one.
    for (TextObjectItem* object : view.SelectedObjects()) {
        TextAttributes attributes = object->Attributes();
        change(attributes);
        object->SetAttributes(attributes);
    }
}

}  // namespace

void TTextForm::cb_FontChange() {
    // Set while ShowControls mirrors a selection; applying the values then would only rewrite the
    // selection with what it already has.
    if (showingSelection_) return;
    const std::string name = cb_Font->currentText().toStdString();
    ForSelected(*TextImage, [&](TextAttributes& a) { a.fontName = name; });
}

void TTextForm::cb_FontStyleChange() {
    if (showingSelection_) return;
    const std::optional<FontStyles> styles = StylesOfItem(cb_FontStyle->currentIndex());
    // An item without styles leaves the objects' styles untouched.
    if (!styles) return;
    ForSelected(*TextImage, [&](TextAttributes& a) { a.styles = *styles; });
}

void TTextForm::cb_FontColorChange() {
    if (showingSelection_) return;
    const Rgb colour = cb_FontColor->Selected();
    ForSelected(*TextImage, [&](TextAttributes& a) { a.colour = colour; });
}

void TTextForm::se_FontHeightChange() {
    if (showingSelection_) return;
    const int height = PictureHeight();
    const int percent = se_FontHeight->value();
    // Font height also resizes the box: its height becomes the new font height, and its width
    // comes from ChangedBoxWidthFor and the text's length in UTF-16 units. The attributes are
    // changed before the box is resized.
    for (TextObjectItem* object : TextImage->SelectedObjects()) {
        TextAttributes attributes = object->Attributes();
        attributes.fontHeight = FontHeightFor(height, percent);
        object->SetAttributes(attributes);
        object->SetBoxSize(QSizeF(ChangedBoxWidthFor(height, percent, object->Text().size()),
                                  FontHeightFor(height, percent)));
    }
}

void TTextForm::se_TextTransparentChange() {
    if (showingSelection_) return;
    const int transparency = tb_Transparent->value();
    ForSelected(*TextImage, [&](TextAttributes& a) { a.transparency = transparency; });
}

void TTextForm::cb_SoftShadowClick() {
    if (showingSelection_) return;
    const bool on = cb_SoftShadow->isChecked();
    ForSelected(*TextImage, [&](TextAttributes& a) { a.softShadow = on; });
}

void TTextForm::TextImageSelectObject() {
    std::vector<TextAttributes> selected;
    for (TextObjectItem* object : TextImage->SelectedObjects())
        selected.push_back(object->Attributes());
    // When ControlsForSelection gives nothing, the controls keep their current values.
    if (const std::optional<TextControls> controls =
            ControlsForSelection(selected, PictureHeight()))
        ShowControls(*controls);
}

void TTextForm::ShowControls(const TextControls& controls) {
    // Showing what is selected must not restyle the selection.
    showingSelection_ = true;
    // Only the slider is set here; its connection passes the value on to the spin box. The
    // handlers that fire on the way stop at the showingSelection_ guard.
    tb_Transparent->setValue(controls.transparency);
    se_FontHeight->setValue(controls.fontPercent);
    // A font name missing from the list gives -1 from findText, which leaves the combo with no
    // current item.
    cb_Font->setCurrentIndex(cb_Font->findText(QString::fromStdString(controls.fontName)));
    cb_FontStyle->setCurrentIndex(controls.styleItem);
    cb_FontColor->Select(controls.colour);
    cb_SoftShadow->setChecked(controls.softShadow);
    showingSelection_ = false;
}

void TTextForm::bt_AcceptTextClick() {
    // Merging needs a working picture and a non-empty view picture; otherwise Accept just closes
    // the window.
    if (working_ != nullptr && !TextImage->Picture().Empty()) {
        TextImage->MergeObjects(
            [this](const std::function<void()>& work) { working_->RunWork(work); });
        // TakePicture moves the merged picture out and clears the view, so done() then finds it
        // already empty.
        working_->AdoptPicture(TextImage->TakePicture());
        working_->WriteToSelectedEntry();
    }
    accept();
}

void TTextForm::bt_CancelClick() {
    reject();
}

void TTextForm::showEvent(QShowEvent* event) {
    // A window restored by the desktop is not a new opening.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TTextForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole client area is painted with the window gradient before the child controls draw
    // over it.
    PaintWindowGradient(painter, rect());
}

bool TTextForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (watched == bt_AddNewText) HelpView->ShowText(NewTextHelp());
        if (watched == bt_DeleteObject) HelpView->ShowText(RemoveTextHelp());
    } else if (event->type() == QEvent::Leave) {
        if (watched == bt_AddNewText || watched == bt_DeleteObject)
            HelpView->ShowText(TextFormLeaveHelp());
    }
    // The base result is returned, so the Enter and Leave events still reach the buttons.
    return QDialog::eventFilter(watched, event);
}

void TTextForm::done(int result) {
    // However the window closes, the objects go with it (Accept has merged
    // them already), so none reappears over the next picture.
    TextImage->RemoveAll();
    // ClearPicture releases the copied picture until the next opening brings a fresh one.
    TextImage->ClearPicture();
    QDialog::done(result);
}

}  // namespace qv::editor
