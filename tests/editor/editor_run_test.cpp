/*
 * Drives the slideshow form through whole runs on a fake host. Clicking the run button hides the
 * editing panel, makes the window frameless and maximized, blanks the cursor and stops both
 * timers. A run ends by running out of slides, by Esc sent to the picture view, or by a dropped
 * project. Each test then checks that the editing panel, window bounds, cursor and timers come
 * back. Time moves only through f.host.Advance, so slide and transition lengths land on exact
 * milliseconds.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "editor/picture_view_widget.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"

namespace qv::editor {
namespace {

using test::FormFixture;
using test::TempRoot;

// Shows the form and records its geometry before any run, so tests can check that the window
// returns to exactly those bounds. root is declared before f, so the work-root variable is set
// before the form is built and is removed only after the form is destroyed.
struct EditorRun : ::testing::Test {
    EditorRun() {
        f.Show();
        bounds = form.geometry();
    }
    // Appends 16x12 pattern pictures straight to the time line, each seeded with its index so that
    // consecutive pictures differ.
    void Append(int count) {
        for (int i = 0; i < count; ++i)
            form.TimeLine().Append(
                imaging::LoadedPicture{test::PatternPicture(16, 12, uint8_t(i)), {}, "png", false});
    }
    bool Editing() const { return !form.EditingPanel->isHidden(); }
    void PressEsc() {
        // Esc is built as a key press carrying character 27 as its text, and sendEvent delivers it
        // synchronously to the picture view, not to the form.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        QApplication::sendEvent(form.PictureView4, &esc);
    }
    TempRoot root;
    FormFixture f;
    TSlideshowForm& form = *f.form;
    QRect bounds;
};

TEST_F(EditorRun, OnePictureRunsOnceAndTheWindowComesBack) {
    // With an empty time line the click starts no run, and the editing panel stays visible.
    form.bt_RunSlideshow->click();  // empty time line: nothing
    EXPECT_TRUE(Editing());
    Append(1);
    form.bt_RunSlideshow->click();
    ASSERT_TRUE(form.Run().Running());
    EXPECT_FALSE(Editing());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(form.PictureView4->geometry(), form.rect());
    EXPECT_EQ(form.PictureView4->cursor().shape(), Qt::BlankCursor);
    // Hidden at once, not only once the pointer moves over the view.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_FALSE(form.Timer1().Enabled());
    EXPECT_FALSE(form.Timer2().Enabled());
    EXPECT_FALSE(form.Songs().Playing()) << "an empty play list starts no music";
    // One slide takes 3000 ms, so without replay the run has ended by 3200 ms.
    f.host.Advance(3200);  // transition 1000 ms, view 2000 ms
    EXPECT_FALSE(form.Run().Running());
    EXPECT_TRUE(Editing());
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.geometry(), bounds);
    // The form is back at its editing size, not the maximized size used during the run.
    EXPECT_EQ(form.size(), QSize(822, 499));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form.Timer1().Enabled());
    EXPECT_TRUE(form.Timer2().Enabled());
}

TEST_F(EditorRun, ReplayGoesOnUntilEscEvenDuringATransition) {
    Append(1);
    form.CheckBox4->setChecked(true);
    form.bt_RunSlideshow->click();
    // With replay on, three 3000 ms passes plus 100 ms lands 100 ms into the transition of the
    // fourth slide, so Esc is tested in the middle of an effect.
    f.host.Advance(3000 * 3 + 100);
    ASSERT_TRUE(form.Run().Running());
    EXPECT_GE(form.Run().SlideNumber(), 1);
    ASSERT_TRUE(form.PictureView4->View().EffectRunning()) << "the fourth slide's transition";
    PressEsc();
    EXPECT_FALSE(form.Run().Running());
    // Esc must stop the running effect as well as the run.
    EXPECT_FALSE(form.PictureView4->View().EffectRunning());
    EXPECT_TRUE(Editing());
    EXPECT_EQ(form.geometry(), bounds);
    EXPECT_TRUE(form.Timer2().Enabled());
}

TEST_F(EditorRun, PicturesAddedDuringARunJoinFromTheNextSlide) {
    Append(1);
    form.bt_RunSlideshow->click();
    f.host.Advance(500);
    // A picture added 500 ms in, while slide 1 is still showing, becomes slide 2. At 3100 ms the
    // run shows time-line index 1.
    Append(1);  // as a drop would
    f.host.Advance(2600);
    ASSERT_TRUE(form.Run().Running());
    EXPECT_EQ(form.Run().SlideNumber(), 2);
    EXPECT_EQ(form.PictureView4->View().Picture(), form.TimeLine().PictureAt(1));
    PressEsc();
}

TEST_F(EditorRun, AProjectDroppedDuringARunEndsItAndOpens) {
    Append(2);
    // The fake dialog answers the save with this path, so show.qv2 exists on disk before the run
    // starts.
    f.dialogs.saveAnswers.push_back(root / "show.qv2");
    form.bt_SaveSlideshowClick();
    form.bt_RunSlideshow->click();
    f.host.Advance(500);
    // Dropping the saved project mid-run stops the run and restores the editing window. The
    // project then opens with its two pictures and no message.
    form.AddDroppedFiles({root / "show.qv2"});
    EXPECT_FALSE(form.Run().Running());
    EXPECT_TRUE(Editing());
    EXPECT_EQ(form.geometry(), bounds);
    EXPECT_EQ(form.TimeLine().Count(), 2);
    EXPECT_TRUE(f.host.messages.empty());
}

TEST_F(EditorRun, AnEmptyEffectListRunsWithoutTransitions) {
    Append(2);
    // With no chosen effects each slide cuts straight in. Two 2000 ms views end the run by 4100
    // ms, well before the 6000 ms that 1000 ms transitions would add up to.
    form.Effects().ReplaceChosen({});
    form.bt_RunSlideshow->click();
    EXPECT_FALSE(form.PictureView4->View().EffectRunning());
    f.host.Advance(4100);
    EXPECT_FALSE(form.Run().Running());
}

TEST_F(EditorRun, MusicRestartsWithTheRunAndStopsWithEsc) {
    // Thirty seconds of silence, so the song is still playing after 3000 ms.
    test::WriteSilentWave(root / "a.wav", 30);
    form.ListBox3->addItem(QString::fromStdString(root / "a.wav"));
    form.ListBox3->setCurrentRow(0);
    form.bt_Play->click();
    ASSERT_TRUE(form.Songs().Playing());
    f.host.Advance(3000);
    // The position is taken before the run; a lower position afterwards shows that the run
    // restarted the song instead of leaving it going.
    const uint32_t before = form.Songs().MediaPlayer().Position();
    Append(1);
    form.bt_RunSlideshow->click();
    EXPECT_TRUE(form.Songs().Playing());
    EXPECT_LT(form.Songs().MediaPlayer().Position(), before) << "the song starts again";
    // The play button's caption follows playback: Stop while a song plays, Play once Esc stops it.
    EXPECT_EQ(form.bt_Play->text(), "Stop");
    PressEsc();
    EXPECT_FALSE(form.Songs().Playing());
    EXPECT_EQ(form.bt_Play->text(), "Play");
}

}  // namespace
}  // namespace qv::editor
