/*
 * Tests the full-screen picture dialog with a fake working picture. It must cover the primary
 * screen without a frame and fit the picture with black bars of equal size on one axis only. It
 * must close only on Esc, leaving the working picture and selected entry untouched. BlackLines
 * measures the bars by counting all-black lines from one edge of the rendered view.
 */
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "editor/dialogs/fitted_picture_view.h"
#include "editor/dialogs/full_screen_unit.h"
#include "tests/dialogs/dialog_fixture.h"

namespace qv::editor::test {
namespace {

// Rows (or columns) of the rendered view that are black, from one edge in.
int BlackLines(const QImage& image, bool rows, bool fromStart) {
    const int lines = rows ? image.height() : image.width();
    const int length = rows ? image.width() : image.height();
    for (int n = 0; n < lines; ++n) {
        const int line = fromStart ? n : lines - 1 - n;
        for (int i = 0; i < length; ++i) {
            const QRgb pixel = rows ? image.pixel(i, line) : image.pixel(line, i);
            // Any non-zero channel ends the run, so n is the number of fully black lines before
            // it; the test pictures contain no black, so the count is exactly the bar.
            if (qRed(pixel) | qGreen(pixel) | qBlue(pixel)) return n;
        }
    }
    // An entirely black image returns the full line count.
    return lines;
}

TEST(FullScreenForm, FitsThePictureBetweenEqualBlackBars) {
    App();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Wide and small, tall and large: one is enlarged, the other reduced.
    for (const QSize picture : {QSize(screen.width() / 4, screen.height() / 8),
                                QSize(screen.width(), screen.height() * 4)}) {
        SCOPED_TRACE(testing::Message() << picture.width() << " x " << picture.height());
        imaging::Picture bright(picture.width(), picture.height());
        bright.Fill(40, 200, 90);
        FakeWorkingPicture working(bright);
        TFullScreenForm form;
        form.SetWorkingPicture(&working);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.geometry(), QRect(QPoint(0, 0), screen));
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        const QImage shown = form.PictureView1->Rendered();
        ASSERT_EQ(shown.size(), screen);
        // Cross-multiplying compares aspect ratios without division. For the first size, (w/4)·h
        // against (h/8)·w: 1/4 > 1/8, so bars go above and below. For the second, w·h against 4h·w
        // is smaller, so bars go left and right.
        const bool barsAboveAndBelow =
            picture.width() * screen.height() > picture.height() * screen.width();
        const int first = BlackLines(shown, barsAboveAndBelow, true);
        const int last = BlackLines(shown, barsAboveAndBelow, false);
        EXPECT_GT(first, 0);
        // Centring can leave one odd pixel, so the two bars may differ by one line.
        EXPECT_LE(std::abs(first - last), 1);
        // The picture fills the other direction edge to edge.
        EXPECT_EQ(BlackLines(shown, !barsAboveAndBelow, true), 0);
        EXPECT_EQ(BlackLines(shown, !barsAboveAndBelow, false), 0);
        form.reject();
    }
}

TEST(FullScreenForm, OnlyEscClosesAndThePictureStaysAsItWas) {
    App();
    const imaging::Picture picture = Gradient(64, 48);
    FakeWorkingPicture working(picture);
    TFullScreenForm form;
    form.SetWorkingPicture(&working);
    form.show();
    EXPECT_EQ(form.Label1->text(), "Press \"Esc\" for Exit");
    // None of these keys, F4 included, may close the form.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_A, Qt::Key_F4})
        PressKey(form.PictureView1, key);
    EXPECT_TRUE(form.isVisible());
    PressKey(form.PictureView1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // After closing, the view holds no picture and the fake records neither a replace nor a write.
    EXPECT_TRUE(form.PictureView1->Picture().Empty());
    EXPECT_EQ(working.working, picture);
    EXPECT_EQ(working.replaced + working.written, 0);
}

}  // namespace
}  // namespace qv::editor::test
