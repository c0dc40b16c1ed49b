/*
 * Tests the add-text dialog through its widgets and a fake working picture. The fixture builds an
 * 800 by 600 gradient, hands it to the form, and each test opens it and drives the controls, the
 * text view's objects, the help panel, in-place editing or mouse drags. Accept must call
 * WriteToSelectedEntry once, with the text merged at full picture size. Cancel and close must
 * write nothing and drop every object. AcceptRedText builds a separate form for each call, and
 * Drag sends synthetic mouse events in picture coordinates.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFontComboBox>
#include <QGraphicsPixmapItem>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "editor/dialogs/colour_box.h"
#include "editor/dialogs/text_object_item.h"
#include "editor/dialogs/text_unit.h"
#include "editor/dialogs/text_view.h"
#include "editor/help_view.h"
#include "tests/dialogs/dialog_fixture.h"

namespace qv::editor::test {
namespace {

// Members are built in declaration order, so the application exists before the form, and the
// picture before the fake that copies it.
class TextFormTest : public testing::Test {
  protected:
    TextFormTest() : picture(Gradient(800, 600)), working(picture) {
        form.SetWorkingPicture(&working);
    }
    ~TextFormTest() override { form.hide(); }

    // Every Open starts from one new default object, as the cancel test shows; processEvents lets
    // the show finish before checks run.
    void Open() {
        form.show();
        QApplication::processEvents();
    }
    std::vector<TextObjectItem*> Objects() const { return form.TextImage->Objects(); }

    QApplication& app = App();  // before any widget
    imaging::Picture picture;
    FakeWorkingPicture working;
    TTextForm form;
};

TEST_F(TextFormTest, OpeningGivesOneSelectedDefaultObject) {
    Open();
    ASSERT_EQ(Objects().size(), 1u);
    TextObjectItem* object = Objects()[0];
    EXPECT_EQ(object->Text(), "This is my text");
    // For 600 rows at the default 10%, the font is 60 pixels and the box is 60 · 6.5 = 390 wide,
    // matching the rules tests.
    EXPECT_EQ(object->Box(), QRectF(5, 5, 390, 60));
    const TextAttributes& a = object->Attributes();
    EXPECT_EQ(a.fontHeight, 60);
    EXPECT_EQ(a.fontName, form.cb_Font->itemText(0).toStdString());
    EXPECT_EQ(a.styles, FontStyles{});
    EXPECT_EQ(a.colour, (Rgb{0, 0, 0}));
    // 255 is full opacity; the merge tests show that 0 leaves the picture unchanged.
    EXPECT_EQ(a.transparency, 255);
    EXPECT_FALSE(a.softShadow);
    EXPECT_TRUE(object->isSelected());
    // The view works on a copy: nothing is written until Accept.
    EXPECT_EQ(form.TextImage->Picture(), picture);
    EXPECT_EQ(working.replaced + working.written, 0);
}

TEST_F(TextFormTest, HelpPanelFollowsThePointer) {
    Open();
    // Only the first line, the title run, is compared.
    const auto shown = [&] { return form.HelpView->toPlainText().split('\n').first(); };
    EXPECT_EQ(shown(), QString::fromUtf8("Окно \"Добавить текст к изображению\"."));
    const struct {
        QWidget* widget;
        QEvent::Type type;
        const char* title;
    } steps[] = {
        {form.bt_AddNewText, QEvent::Enter, "New"},
        {form.bt_AddNewText, QEvent::Leave, "Window \"Add text to the image\". "},
        {form.bt_DeleteObject, QEvent::Enter, "Remove"},
        {form.TextImage, QEvent::Enter, "Edit Text"},
        {form.TextImage, QEvent::Leave, "Window \"Add text to the image\". "},
    };
    for (const auto& step : steps) {
        if (step.type == QEvent::Enter) {
            // Enter and Leave are sent straight to each widget, so no real pointer is needed.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(step.widget, &enter);
        } else {
            // Leaving any control shows the leave text, not the opening text shown first.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(step.widget, &leave);
        }
        EXPECT_EQ(shown(), step.title);
    }
}

TEST_F(TextFormTest, ControlsApplyToTheSelectedObjects) {
    Open();
    form.se_FontHeight->setValue(20);
    TextObjectItem* object = Objects()[0];
    // Font Height is a percentage of the picture height: 20% of 600 is 120. The box width follows
    // ChangedBoxWidthFor for the 15-character default text: 120 · 15 · 6.5 / 15 = 780. The slider
    // is kept in step with the spin box.
    EXPECT_EQ(object->Attributes().fontHeight, 120);
    EXPECT_EQ(object->Box(), QRectF(5, 5, 780, 120));
    EXPECT_EQ(form.tb_FontHeight->value(), 20);

    form.tb_Transparent->setValue(40);  // the slider drives its spin box
    // Item 7 is "Bold,Italic,Underline", so all three style flags are set.
    form.cb_FontStyle->setCurrentIndex(7);
    form.cb_FontColor->Select({255, 0, 0});
    form.cb_SoftShadow->setChecked(true);
    const TextAttributes& a = object->Attributes();
    EXPECT_EQ(form.se_TextTransparent->value(), 40);
    EXPECT_EQ(a.transparency, 40);
    EXPECT_EQ(a.styles, (FontStyles{true, true, true}));
    EXPECT_EQ(a.colour, (Rgb{255, 0, 0}));
    EXPECT_TRUE(a.softShadow);

    // An unselected object keeps its values.
    form.TextImage->DeselectAll();
    // With nothing selected, the control still changes, but no object takes the value.
    form.se_FontHeight->setValue(5);
    EXPECT_EQ(object->Attributes().fontHeight, 120);
}

TEST_F(TextFormTest, RemoveTakesOnlySelectedObjects) {
    Open();
    form.TextImage->DeselectAll();
    // Remove with nothing selected leaves the one object in place.
    form.bt_DeleteObjectClick();
    EXPECT_EQ(Objects().size(), 1u);
    // Adding deselects the existing object and selects only the new one, as the next two checks
    // show.
    form.bt_AddNewTextClick();
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_FALSE(Objects()[0]->isSelected());
    EXPECT_TRUE(Objects()[1]->isSelected());
    TextObjectItem* first = Objects()[0];
    form.bt_DeleteObjectClick();
    EXPECT_EQ(Objects(), std::vector<TextObjectItem*>{first});
}

TEST_F(TextFormTest, SelectingShowsTheFirstSelectedWithoutChangingAnyObject) {
    Open();
    TextObjectItem* first = Objects()[0];
    form.se_FontHeight->setValue(20);
    form.cb_FontColor->Select({0, 0, 255});
    // Resizes the first box as a grip drag would, so the last check can show that selecting does
    // not recompute its width.
    first->SetBoxSize(QSizeF(300, 120));  // resized with a grip
    form.bt_AddNewTextClick();
    // Only the new second object is selected here, so height 5 and green apply to it alone.
    form.se_FontHeight->setValue(5);
    form.cb_FontColor->Select({0, 128, 0});
    TextObjectItem* second = Objects()[1];
    const TextAttributes firstBefore = first->Attributes();
    const TextAttributes secondBefore = second->Attributes();

    first->setSelected(true);  // adds to the selection: second, then first
    EXPECT_EQ(form.TextImage->SelectedObjects(), (std::vector{second, first}));
    // Controls follow the first object in selection order, not creation order, so the second's 5%
    // and green show.
    EXPECT_EQ(form.se_FontHeight->value(), 5);
    EXPECT_EQ(form.cb_FontColor->Selected(), (Rgb{0, 128, 0}));

    form.TextImage->DeselectAll();
    first->setSelected(true);
    second->setSelected(true);
    // Selected first then second, the first leads, so the controls show its 20% and blue. Loading
    // those values into the controls must not write them back to either object.
    EXPECT_EQ(form.se_FontHeight->value(), 20);
    EXPECT_EQ(form.tb_FontHeight->value(), 20);
    EXPECT_EQ(form.cb_FontColor->Selected(), (Rgb{0, 0, 255}));
    EXPECT_EQ(first->Attributes().fontHeight, firstBefore.fontHeight);
    EXPECT_EQ(second->Attributes().fontHeight, secondBefore.fontHeight);
    EXPECT_EQ(second->Attributes().colour, secondBefore.colour);
    EXPECT_EQ(first->Box().size(), QSizeF(300, 120));
}

TEST_F(TextFormTest, AcceptWithoutObjectsWritesTheUnchangedPicture) {
    Open();
    // With every object removed, Accept still writes the picture, unchanged, to the selected entry
    // exactly once.
    form.TextImage->RemoveAll();
    form.bt_AcceptTextClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(working.written, 1);
    EXPECT_EQ(working.working, picture);
    EXPECT_EQ(working.entry, picture);
}

TEST_F(TextFormTest, CancelAndClosingChangeNothingAndDropTheObjects) {
    // The same checks run for the Cancel button and for a title-bar close, each followed by a
    // fresh opening.
    for (bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title bar" : "Cancel");
        Open();
        form.bt_AddNewTextClick();
        if (titleBar)
            form.close();
        else
            form.bt_CancelClick();
        EXPECT_FALSE(form.isVisible());
        // Both paths drop every object and release the view's copy of the picture.
        EXPECT_TRUE(Objects().empty());
        EXPECT_TRUE(form.TextImage->Picture().Empty());
        EXPECT_EQ(working.replaced + working.written, 0);
        EXPECT_EQ(working.working, picture);
        // The next opening starts from one new object.
        Open();
        EXPECT_EQ(Objects().size(), 1u);
        form.bt_CancelClick();
    }
}

// Accepts one red object on a white picture at the given transparency.
imaging::Picture AcceptRedText(int transparency, bool shadow) {
    imaging::Picture white(300, 100);
    white.Fill(255, 255, 255);
    FakeWorkingPicture working(white);
    TTextForm form;
    form.SetWorkingPicture(&working);
    form.show();
    // The controls are set while the single default object is selected, so all of them apply to
    // it.
    form.cb_FontColor->Select({255, 0, 0});
    form.se_FontHeight->setValue(40);
    form.cb_SoftShadow->setChecked(shadow);
    form.se_TextTransparent->setValue(transparency);
    form.bt_AcceptTextClick();
    EXPECT_EQ(working.written, 1);
    // Accept also updates the fake's working picture, so the entry and the working picture must
    // match.
    EXPECT_EQ(working.entry, working.working);
    return working.working;
}

TEST_F(TextFormTest, TransparencyZeroMergesNothingAndOpaqueTextIsExact) {
    imaging::Picture white(300, 100);
    white.Fill(255, 255, 255);
    for (bool shadow : {false, true}) {
        // Transparency 0 must leave every pixel white, with or without a shadow.
        EXPECT_EQ(AcceptRedText(0, shadow), white);
        const imaging::Picture opaque = AcceptRedText(255, shadow);
        int red = 0;
        for (int y = 0; y < opaque.Height(); ++y)
            for (int x = 0; x < opaque.Width(); ++x) {
                const uint8_t* p = opaque.Row(y) + 3 * x;
                // Pixels are stored blue, green, red, so pure red is 0, 0, 255. More than 50
                // exact-red pixels show that opaque text is drawn in its exact colour even with a
                // shadow.
                if (p[0] == 0 && p[1] == 0 && p[2] == 255) ++red;
            }
        EXPECT_GT(red, 50) << "shadow " << shadow;
    }
}

TEST_F(TextFormTest, InPlaceEditingKeepsWithEnterAndUndoesWithEsc) {
    Open();
    TextObjectItem* object = Objects()[0];
    form.TextImage->BeginEdit(object);
    // The same editor pointer is used again for the second edit below.
    QLineEdit* editor = form.TextImage->Editor();
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    // TypeText sends uppercase key codes with the original character as text. With the old text
    // selected, typing replaces it, and the object follows live.
    TypeText(editor, "Hi");
    EXPECT_EQ(object->Text(), "Hi");
    EXPECT_LT(object->Box().width(), 390);  // the box follows the shorter text
    PressKey(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(object->Text(), "This is my text");
    // Esc restores both the text and the box width of 390.
    EXPECT_EQ(object->Box(), QRectF(5, 5, 390, 60));
    EXPECT_TRUE(form.isVisible());  // Esc in the editor does not close the dialog

    form.TextImage->BeginEdit(object);
    editor->selectAll();
    TypeText(editor, "Kept");
    // Return keeps the typed text and closes only the editor.
    PressKey(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(object->Text(), "Kept");
    EXPECT_TRUE(form.isVisible());
}

TEST_F(TextFormTest, ABoxLargerThanThePictureRendersOnlyThePictureArea) {
    FakeWorkingPicture narrow(Gradient(40, 1000));
    form.SetWorkingPicture(&narrow);
    Open();
    // 50% of 1000 rows is a 500-pixel font, and for the 15-character text the box is 500 · 6.5 =
    // 3250 wide, far wider than the 40-pixel picture.
    form.se_FontHeight->setValue(50);
    TextObjectItem* object = Objects()[0];
    EXPECT_EQ(object->Box(), QRectF(5, 5, 3250, 500));
    // The layer is cut to the picture. It starts at 2, 2 (the box at 5, 5 less a 3-pixel margin),
    // is 40 − 2 = 38 wide up to the picture's right edge, and is 500 + 3 + 3 = 506 tall.
    const TextObjectItem::PlacedLayer placed = object->RenderLayer();
    EXPECT_EQ(placed.left, 2);
    EXPECT_EQ(placed.top, 2);
    EXPECT_EQ(placed.layer.width, 38);
    EXPECT_EQ(placed.layer.height, 506);
    // Rendered beforehand, outside the scene, with the picture's rectangle:
    // the same layer.
    TextObjectItem loose(object->Text(), object->Attributes(), object->Box());
    // The explicit picture rectangle must give the same position, width and pixels as the in-scene
    // render.
    const TextObjectItem::PlacedLayer cut = loose.RenderLayer(QRectF(0, 0, 40, 1000));
    EXPECT_EQ(cut.left, placed.left);
    EXPECT_EQ(cut.top, placed.top);
    EXPECT_EQ(cut.layer.width, placed.layer.width);
    EXPECT_EQ(cut.layer.bgra, placed.layer.bgra);
    form.bt_AcceptTextClick();
    EXPECT_EQ(narrow.written, 1);
    // Centred in its 3250-pixel box, the text lies right of this picture.
    EXPECT_EQ(narrow.entry, Gradient(40, 1000));
}

// A picture larger than any view is shown reduced, stretched over the whole
// picture, and the text is still merged at full size.
TEST_F(TextFormTest, ALargePictureIsShownReducedAndMergedAtFullSize) {
    // Makes the picture wider than the longest side the view shows, so the background must be
    // reduced.
    const int wide = TextImageView::kShownLongest + 904;
    const imaging::Picture original = Gradient(wide, 50);
    FakeWorkingPicture large(original);
    form.SetWorkingPicture(&large);
    Open();
    const QGraphicsPixmapItem* background = nullptr;
    // Finds the background as the pixmap item among the scene's items.
    for (QGraphicsItem* item : form.TextImage->scene()->items())
        if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item)) background = pixmap;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->pixmap().width(), TextImageView::kShownLongest);
    // The reduced pixmap is stretched to cover the full picture in scene coordinates, while the
    // view's Picture stays the original at full size.
    EXPECT_EQ(background->sceneBoundingRect(), QRectF(0, 0, wide, 50));
    EXPECT_EQ(form.TextImage->Picture(), original);

    const QRectF box = Objects()[0]->Box();
    form.bt_AcceptTextClick();
    ASSERT_EQ(large.written, 1);
    ASSERT_EQ(large.entry.Width(), wide);
    ASSERT_EQ(large.entry.Height(), 50);
    EXPECT_NE(large.entry, original);  // the text is in
    // Right of the box and its shadow margin the picture is untouched.
    const int right = int(box.right()) + 8;
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(0, std::memcmp(large.entry.Row(y) + right * 3, original.Row(y) + right * 3,
                                 size_t(wide - right) * 3))
            << "row " << y;
    // After Accept, the view releases its picture copy, as it does after Cancel.
    EXPECT_TRUE(form.TextImage->Picture().Empty());
}

// A left-button drag on the view's viewport between two picture points.
void Drag(TextImageView& view, QPointF from, QPointF to) {
    // Points are given in picture (scene) coordinates and mapped to viewport pixels. Four
    // intermediate moves with the left button held make a drag, and the release reports no buttons
    // held.
    QWidget* viewport = view.viewport();
    const auto send = [&](QEvent::Type type, QPointF scenePoint, Qt::MouseButtons buttons) {
        const QPointF local = view.mapFromScene(scenePoint);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4.0, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(TextFormTest, MovedAndResizedObjectIsMergedCentredInItsBox) {
    imaging::Picture white(800, 600);
    white.Fill(255, 255, 255);
    working.working = white;
    Open();
    TextObjectItem* object = Objects()[0];
    // Pressing inside the default box (5, 5, 390 by 60) and moving by 200, 300 moves it to 205,
    // 305 with its size unchanged.
    Drag(*form.TextImage, QPointF(200, 35), QPointF(400, 335));  // the object's body
    EXPECT_EQ(object->Box(), QRectF(205, 305, 390, 60));
    // 595, 365 is the moved box's bottom-right corner (205 + 390, 305 + 60). Dragging it 100 to
    // the right widens the box to about 490.
    Drag(*form.TextImage, QPointF(595, 365), QPointF(695, 365));  // the bottom right grip
    // The pointer moves in whole screen pixels, coarser than picture pixels.
    const QRectF box = object->Box();
    EXPECT_EQ(box.topLeft(), QPointF(205, 305));
    EXPECT_EQ(box.height(), 60);
    EXPECT_NEAR(box.width(), 490, 2);

    form.bt_AcceptTextClick();
    const imaging::Picture& merged = working.entry;
    // Finds the bounding box of every pixel whose blue byte is not 255; on the white picture
    // without a shadow, only merged text changes pixels.
    int left = 800, right = -1, top = 600, bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (merged.Row(y)[3 * x] != 255) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no text was merged";
    EXPECT_GE(left, box.left());
    EXPECT_LE(right, box.right());
    EXPECT_GE(top, box.top());
    EXPECT_LE(bottom, box.bottom());
    // The merged text's horizontal middle must lie within 3 pixels of the box centre.
    EXPECT_NEAR((left + right) / 2.0, box.center().x(), 3);  // centred horizontally
}

}  // namespace
}  // namespace qv::editor::test
