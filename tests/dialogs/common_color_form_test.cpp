/*
 * Drives the brightness, contrast and saturation dialog against a fake working picture. It checks
 * the preview's size, that slider and spin box changes recompute the preview from an unchanged
 * reduced copy, that accepting applies the amounts once to the full picture and keeps them for the
 * next opening, and that cancelling or closing changes nothing.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include "editor/dialogs/common_color_unit.h"
#include "platform/imaging/operations.h"
#include "tests/dialogs/dialog_fixture.h"

namespace qv::editor::test {
namespace {

class ColorFormTest : public testing::Test {
  protected:
    ColorFormTest() : picture(Gradient(400, 300)), working(picture) {
        form.SetWorkingPicture(&working);
    }
    ~ColorFormTest() override { form.hide(); }

    imaging::Picture Adjusted(const imaging::Picture& source, int b, int c, int s) {
        imaging::Picture out = source;
        imaging::AdjustBrightnessContrastSaturation(out, b, c, s);
        return out;
    }

    // Members are built in declaration order, so the application exists before the form; the form
    // is destroyed first, before the pictures it points to.
    QApplication& app = App();  // before any widget
    imaging::Picture picture;
    FakeWorkingPicture working;
    TCommonColorForm form;
};

TEST_F(ColorFormTest, PreviewIsReducedOrEnlargedTo521Wide) {
    const struct {
        int width, height, previewHeight;
    } cases[] = {{1042, 800, 400}, {400, 300, 390}, {3000, 2, 1}};
    for (const auto& c : cases) {
        FakeWorkingPicture other(Gradient(c.width, c.height));
        form.SetWorkingPicture(&other);
        form.show();
        EXPECT_EQ(form.PreviewPicture().Width(), 521);
        EXPECT_EQ(form.PreviewPicture().Height(), c.previewHeight);
        form.bt_CancelClick();
    }
}

TEST_F(ColorFormTest, SlidingBackAndForthNeverDegradesThePreview) {
    form.show();
    const imaging::Picture untouched = form.PreviewPicture();
    EXPECT_EQ(untouched, imaging::Resample(picture, 521, 390, imaging::Filter::kNearest));
    form.tb_Brightness->setValue(-100);
    form.tb_Contrast->setValue(80);
    EXPECT_EQ(form.se_Brightness->value(), -100);
    // Each change is recomputed from the untouched copy, not from the last preview, which is why
    // setting all three amounts back to zero restores it exactly.
    EXPECT_EQ(form.PreviewPicture(), Adjusted(untouched, -100, 80, 0));
    form.se_Saturation->setValue(-40);  // the spin box moves its slider
    EXPECT_EQ(form.tb_Saturation->value(), -40);
    EXPECT_EQ(form.PreviewPicture(), Adjusted(untouched, -100, 80, -40));
    form.tb_Brightness->setValue(0);
    form.tb_Contrast->setValue(0);
    form.tb_Saturation->setValue(0);
    EXPECT_EQ(form.PreviewPicture(), untouched);
    // The fake counts replacements and writes; moving the sliders must cause neither.
    EXPECT_EQ(working.replaced + working.written, 0);  // only the preview changed
    form.bt_CancelClick();
}

TEST_F(ColorFormTest, AcceptAppliesTheAmountsToTheFullPictureAndKeepsThem) {
    form.show();
    form.tb_Brightness->setValue(30);
    form.tb_Saturation->setValue(-60);
    form.bt_AcceptCommonColorClick();
    EXPECT_FALSE(form.isVisible());
    const imaging::Picture expected = Adjusted(picture, 30, 0, -60);
    EXPECT_EQ(working.working, expected);
    EXPECT_EQ(working.entry, expected);
    EXPECT_EQ(working.written, 1);

    // The next opening starts with the same amounts, shown at once.
    form.show();
    EXPECT_EQ(form.tb_Brightness->value(), 30);
    EXPECT_EQ(
        form.PreviewPicture(),
        Adjusted(imaging::Resample(expected, 521, 390, imaging::Filter::kNearest), 30, 0, -60));
    form.bt_CancelClick();
}

TEST_F(ColorFormTest, AllAmountsZeroAcceptsEveryPixelUnchanged) {
    form.show();
    form.bt_AcceptCommonColorClick();
    EXPECT_EQ(working.entry, picture);
}

TEST_F(ColorFormTest, CancelAndClosingLeaveThePictureAsItWas) {
    for (bool titleBar : {false, true}) {
        form.show();
        form.tb_Contrast->setValue(-100);
        if (titleBar)
            form.close();
        else
            form.bt_CancelClick();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(working.working, picture);
        EXPECT_EQ(working.entry, picture);
        EXPECT_EQ(working.written, 0);
        // Cancelling or closing also releases the preview copy.
        EXPECT_TRUE(form.PreviewPicture().Empty());  // the copies are released
    }
}

TEST_F(ColorFormTest, SpinBoxesStepWithTheirArrowsOnly) {
    for (QSpinBox* spin : {form.se_Brightness, form.se_Contrast, form.se_Saturation}) {
        EXPECT_EQ(spin->minimum(), -100);
        EXPECT_EQ(spin->maximum(), 100);
        // The read-only text leaves the arrows as the only input, and a step of 3 from 0 moves the
        // linked slider to 3.
        EXPECT_TRUE(spin->findChild<QLineEdit*>()->isReadOnly());
        spin->stepBy(3);
    }
    EXPECT_EQ(form.tb_Contrast->value(), 3);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace qv::editor::test
