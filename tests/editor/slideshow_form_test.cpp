/*
 * Drives the slideshow editor's main window through its own widgets, with a FormFixture that
 * records messages, moves time forward with Advance and answers each dialog from queues filled
 * before the click that opens it. The tests cover the state after the first show, moving effects
 * between the browser list and the chosen list, the running-time figure, the preview timers, the
 * colour dialog, packages named on the command line, and closing with or without a work folder and
 * music. A separate group checks how dialog filter lists become Qt name filters. The close tests
 * point QUORVANE_ROOT at a fresh temporary folder and unset it before they end, so the other tests
 * keep their own roots.
 */
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/picture_view_widget.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"

namespace qv::editor {
namespace {

using test::FormFixture;

// QListWidget::item returns null for a row out of range, so the tests assert the list's count
// before reading a row's text.
QString Text(QListWidget* list, int row) {
    return list->item(row)->text();
}

TEST(SlideshowFormTest, FreshStartShowsTheDefaults) {
    FormFixture f;
    TSlideshowForm& form = *f.form;
    // The show handler rewrites this label with the picture count, so the text before Show is the
    // design-time caption and the text after it reads "Image(s) for Slideshow: 0 image(s)".
    EXPECT_EQ(form.Label12->text(), "Images for Slideshow");  // until shown
    f.Show();

    EXPECT_EQ(form.windowTitle().toStdString(), ProgramTitle());
    EXPECT_EQ(form.size(), QSize(822, 499));
    EXPECT_EQ(form.PageControl1->count(), 3);
    EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->currentIndex()), "Images");

    // The browser holds all 212 effects and the chosen list starts with Cross Fade alone, and both
    // group titles report those counts.
    ASSERT_EQ(form.ListBox1->count(), 212);
    EXPECT_EQ(Text(form.ListBox1, 0), "1. Cross Fade");
    ASSERT_EQ(form.ListBox2->count(), 1);
    EXPECT_EQ(Text(form.ListBox2, 0), "1. Cross Fade");
    EXPECT_EQ(form.ListBox1->currentRow(), 0);
    EXPECT_EQ(form.ListBox2->currentRow(), 0);

    EXPECT_EQ(form.spnViewSlide->value(), 2);
    EXPECT_EQ(form.spnViewSlide->minimum(), 2);
    EXPECT_EQ(form.spnViewSlide->maximum(), 100);
    EXPECT_EQ(form.spnDuration->value(), 1000);
    EXPECT_EQ(form.spnDuration->minimum(), 250);
    EXPECT_EQ(form.spnDuration->maximum(), 10000);
    EXPECT_EQ(form.spnDuration->singleStep(), 10);
    // With the inner line edits read-only, the values change only through the arrows or setValue,
    // always inside the ranges checked above.
    for (QSpinBox* spin : {form.spnViewSlide, form.spnDuration}) {
        ASSERT_NE(spin->findChild<QLineEdit*>(), nullptr);
        EXPECT_TRUE(spin->findChild<QLineEdit*>()->isReadOnly()) << "typing must be off";
    }
    EXPECT_EQ(form.VolumeBar->value(), 20);
    EXPECT_EQ(form.VolumeBar->minimum(), 4);
    EXPECT_EQ(form.VolumeBar->maximum(), 200);
    EXPECT_FALSE(form.CheckBox3->isChecked());
    EXPECT_FALSE(form.CheckBox4->isChecked());
    // Zero is black; the colour test below shows that 0x0000ff is red, so the low byte holds red.
    EXPECT_EQ(form.BackgroundColor(), 0);
    EXPECT_EQ(form.Shape1->palette().color(QPalette::Window), QColor(Qt::black));

    EXPECT_EQ(form.Label3->text(), "0");
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 0 image(s)");
    EXPECT_EQ(form.Label6->text(), "Play List: 0 song(s)");
    EXPECT_EQ(form.GroupChosen->title(), "Effect(s) for Slideshow: 1");
    EXPECT_EQ(form.GroupBrowser->title(), "Browser Effects: 212");
    EXPECT_EQ(form.Label10->text(), "0");
    EXPECT_EQ(form.Panel5->text(), "");
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_TRUE(form.ProgressBar1->isHidden());

    // Both intervals are the view time of 2 seconds in milliseconds; the duration test shows
    // Timer2 moving to 3000 when the view time becomes 3.
    EXPECT_TRUE(form.Timer1().Enabled());
    EXPECT_EQ(form.Timer1().Interval(), 2000u);
    EXPECT_TRUE(form.Timer2().Enabled());
    EXPECT_EQ(form.Timer2().Interval(), 2000u);
    // The show handler ran one step of each preview.
    EXPECT_EQ(form.Previews().BrowserPicture(), 0);
    EXPECT_EQ(form.Previews().SlideshowPicture(), 2);
    EXPECT_EQ(form.PictureView1->size(), QSize(120, 120));
    EXPECT_EQ(form.PictureView3->size(), QSize(120, 120));
    // A fresh start must raise no message box.
    EXPECT_TRUE(f.host.messages.empty());
}

// The expected messages are compared word for word, so any change in their wording fails this
// test.
TEST(SlideshowFormTest, EffectButtonsMoveEntriesAndRefuseToEmptyTheList) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    // On a one-entry chosen list both buttons refuse, and the list keeps its single entry.
    form.EffectButton4->click();
    form.EffectButton3->click();
    EXPECT_EQ(f.host.messages, (std::vector<std::string>{"In this list must be one item",
                                                         "In this list must be one items"}));
    EXPECT_EQ(form.ListBox2->count(), 1);

    // EffectButton1 appends the browser's current effect to the end of the chosen list and selects
    // the new row.
    form.ListBox1->setCurrentRow(6);
    form.EffectButton1->click();
    ASSERT_EQ(form.ListBox2->count(), 2);
    EXPECT_EQ(Text(form.ListBox2, 1), Text(form.ListBox1, 6));
    EXPECT_EQ(form.ListBox2->currentRow(), 1);
    EXPECT_EQ(form.GroupChosen->title(), "Effect(s) for Slideshow: 2");

    // The count becomes 212 rather than 213, so this button replaces the chosen list with the
    // whole browser, and it leaves nothing selected.
    form.EffectButton2->click();
    EXPECT_EQ(form.ListBox2->count(), 212);
    EXPECT_TRUE(form.ListBox2->selectedItems().isEmpty());
    EXPECT_EQ(form.GroupChosen->title(), "Effect(s) for Slideshow: 212");
    // The next preview step selects and demonstrates the first entry.
    f.host.Advance(2000);
    EXPECT_EQ(form.ListBox2->currentRow(), 0);

    // With many entries, EffectButton3 does not refuse: it brings the list back to the single
    // Cross Fade entry and selects it.
    form.ListBox2->setCurrentRow(5);
    form.EffectButton3->click();
    ASSERT_EQ(form.ListBox2->count(), 1);
    EXPECT_EQ(Text(form.ListBox2, 0), "1. Cross Fade");
    EXPECT_EQ(form.ListBox2->currentRow(), 0);
    EXPECT_EQ(form.GroupChosen->title(), "Effect(s) for Slideshow: 1");
}

// The figure is pictures times (view time plus duration in seconds), rounded half to even: 1 × (2
// + 0.5) = 2.5 shows 2, 3 × 2.5 = 7.5 shows 8, and 3 × (3 + 0.5) = 10.5 shows 10.
TEST(SlideshowFormTest, DurationFigureFollowsPicturesViewTimeAndDuration) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    form.spnDuration->setValue(500);
    auto append = [&] {
        form.TimeLine().Append(imaging::LoadedPicture{imaging::Picture(4, 4), {}, "png", false});
    };
    append();
    // Appending straight to the time line does not refresh the figure, so the test calls the
    // update itself; the later view-time change refreshes it without that call.
    form.UpdateSlideshowDuration();
    EXPECT_EQ(form.Label10->text(), "2");  // 2.5 to even
    append();
    append();
    form.UpdateSlideshowDuration();
    EXPECT_EQ(form.Label10->text(), "8");  // 7.5 to even
    form.spnViewSlide->setValue(3);
    EXPECT_EQ(form.Label10->text(), "10");  // 10.5 to even
    EXPECT_EQ(form.Timer2().Interval(), 3000u);
}

TEST(SlideshowFormTest, ViewTimeRestartsThePreviewIntervalButDurationDoesNot) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    form.EffectButton2->click();
    const int start = form.Effects().PreviewPosition();  // 211
    // Trace: the duration changes at 1500 ms and the step at 2000 ms still wraps position 211 to
    // 0, so Timer2 kept its phase. The view time changes at 3500 ms, so a tick at 4000 ms would
    // have moved the preview; none comes until 3000 ms after the change.
    f.host.Advance(1500);
    form.spnDuration->setValue(990);
    f.host.Advance(500);
    EXPECT_EQ(form.Effects().PreviewPosition(), 0) << "a duration change restarted Timer2";
    f.host.Advance(1500);
    form.spnViewSlide->setValue(3);
    f.host.Advance(2999);
    EXPECT_EQ(form.Effects().PreviewPosition(), 0) << "the view time change did not restart Timer2";
    f.host.Advance(1);
    EXPECT_EQ(form.Effects().PreviewPosition(), 1);
    EXPECT_EQ(start, 211);
}

TEST(SlideshowFormTest, PreviewsPresentTheirPicturesAndSurviveAnEmptyList) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    // After the first transitions end, the shown image must equal what the view renders, read as
    // 24-bit BGR rows with the bitmap's own stride.
    f.host.Advance(1500);  // both first transitions are over
    gdi::Bitmap settled;
    form.PictureView1->View().RenderAppearance(settled);
    const QImage expected = QImage(settled.Data(), settled.Width(), settled.Height(),
                                   settled.Stride(), QImage::Format_BGR888);
    EXPECT_EQ(form.PictureView1->Shown(), expected);
    // The centre of the 120 × 120 view is not black, so a picture was drawn and not only the black
    // background.
    EXPECT_EQ(form.PictureView1->Shown().pixelColor(60, 60) == QColor(Qt::black), false);

    // Only a loaded effect list can be empty: the preview shows its picture
    // without a transition and goes on.
    form.Effects().ReplaceChosen({});
    // Two view-time intervals pass with no effect to run. The preview must then stand settled,
    // showing its picture with no message.
    f.host.Advance(4000);
    EXPECT_FALSE(form.PictureView3->View().EffectRunning());
    EXPECT_EQ(form.Previews().SlideshowPicture(), 2);
    form.PictureView3->View().RenderAppearance(settled);
    EXPECT_EQ(form.PictureView3->Shown(), QImage(settled.Data(), settled.Width(), settled.Height(),
                                                 settled.Stride(), QImage::Format_BGR888));
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(SlideshowFormTest, BackgroundColourComesFromTheColourDialog) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    // The colour answers are used in order: the first click gets red and the second is cancelled,
    // which leaves red in place.
    f.dialogs.colours = {0x0000ff, std::nullopt};  // red, then cancel
    form.btnBackColor->click();
    EXPECT_EQ(form.BackgroundColor(), 0x0000ff);
    EXPECT_EQ(form.Shape1->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(form.PictureView4->View().Background(), (gdi::Color{255, 0, 0}));
    form.btnBackColor->click();
    EXPECT_EQ(form.BackgroundColor(), 0x0000ff);
    // colourAsked records the colour each dialog opened with: black the first time, then the red
    // chosen before.
    EXPECT_EQ(f.dialogs.colourAsked, (std::vector<int32_t>{0, 0x0000ff}));
}

TEST(SlideshowFormTest, CommandLinePackageIsLoadedAtTheFirstActivationOnly) {
    FormFixture f({"/nonexistent/show.qv2"});
    // The package path does not exist, so loading it at the first activation throws; the second
    // activation loads nothing and does not throw.
    EXPECT_THROW(f.form->FormActivate(), std::runtime_error);
    EXPECT_NO_THROW(f.form->FormActivate());
    // With a single file on the command line, no other window is opened.
    EXPECT_TRUE(f.openedInOwnWindow.empty());
}

TEST(SlideshowFormTest, SeveralCommandLinePackagesEachGetAWindow) {
    // A desktop opening a selection passes every file: this window takes the
    // first, each other one goes to an editor of its own, once, in order.
    FormFixture f({"/nonexistent/a.qv2", "/nonexistent/b.qv2", "/nonexistent/c.qv2"});
    EXPECT_THROW(f.form->FormActivate(), std::runtime_error);
    EXPECT_NO_THROW(f.form->FormActivate());
    // The second activation adds nothing, so each extra file is handed on once, in command-line
    // order.
    EXPECT_EQ(f.openedInOwnWindow,
              (std::vector<std::string>{"/nonexistent/b.qv2", "/nonexistent/c.qv2"}));
}

TEST(SlideshowFormTest, ClosingStopsThePreviewsAndDeletesTheWorkFolder) {
    // mkdtemp replaces the XXXXXX with a unique name and creates the folder, and QUORVANE_ROOT
    // points the window's work root at it.
    char root[] = "/tmp/qveditorXXXXXX";
    ASSERT_NE(::mkdtemp(root), nullptr);
    ::setenv("QUORVANE_ROOT", root, 1);
    {
        FormFixture f;
        f.Show();
        // No work folder: closes without a message.
        f.form->close();
        EXPECT_TRUE(f.host.messages.empty());
        EXPECT_FALSE(f.form->Timer1().Enabled());
        EXPECT_FALSE(f.form->Timer2().Enabled());
    }
    // The work folder is created only after the first window is gone, so the second window finds a
    // folder with a file in it, and closing must remove the whole tree.
    const std::string work = std::string(root) + "/TempSlideshow";
    std::filesystem::create_directories(work + "/Images");
    std::ofstream(work + "/Images/1_Image.jpg") << "x";
    {
        FormFixture f;
        f.Show();
        f.form->close();
        EXPECT_FALSE(std::filesystem::exists(work));
        EXPECT_TRUE(f.host.messages.empty());
    }
    ::unsetenv("QUORVANE_ROOT");
    std::filesystem::remove_all(root);
}

TEST(SlideshowFormTest, ClosingWhileMusicPlaysStopsItBeforeDeletingTheSongs) {
    char root[] = "/tmp/qveditorXXXXXX";
    ASSERT_NE(::mkdtemp(root), nullptr);
    ::setenv("QUORVANE_ROOT", root, 1);
    const std::string songs = std::string(root) + "/TempSlideshow/Songs";
    std::filesystem::create_directories(songs);
    test::WriteSilentWave(songs + "/quiet.wav");
    {
        FormFixture f;
        f.Show();
        TSlideshowForm& form = *f.form;
        // The song is put into the play list directly and selected, so Play has a current entry to
        // start.
        form.ListBox3->addItem(QString::fromStdString(songs + "/quiet.wav"));
        form.ListBox3->setCurrentRow(0);
        form.bt_Play->click();
        ASSERT_TRUE(form.Songs().Playing());
        EXPECT_EQ(form.bt_Play->text(), "Stop");
        // Closing must stop playback and reset the button before the Songs folder is deleted, and
        // the close must still raise no message.
        form.close();
        EXPECT_FALSE(form.Songs().Playing());
        EXPECT_EQ(form.bt_Play->text(), "Play");
        EXPECT_FALSE(std::filesystem::exists(songs));
        // The streamed first message is evaluated only when the check fails, that is, when there
        // is a message.
        EXPECT_TRUE(f.host.messages.empty()) << f.host.messages.front();
    }
    ::unsetenv("QUORVANE_ROOT");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qv::editor

#include "editor/form_dialogs.h"
#include "editor/qt_dialogs.h"

namespace qv::editor {
namespace {

TEST(QtDialogsTest, FilterListsBecomeQtNameFilters) {
    // Each filter becomes "name (patterns)" with its patterns separated by spaces, and the filters
    // are joined with ";;".
    EXPECT_EQ(QtFilterList(kOpenDialog1.filter),
              "Media (*.wav *.mp3);;WAV Files (*.wav);;mp3 Files (*.mp3)");
    EXPECT_EQ(QtFilterList(kSaveShDialog.filter), "Slideshow File (*.qv2)");
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {
namespace {

TEST(SlideshowFormTest, PreviewsMoveOnlyWhileTheyCanBeSeen) {
    using test::FormFixture;
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    // Choosing a browser effect and showing the page with the previews gives both previews
    // something to step through; processEvents delivers the page change before time moves.
    form.ListBox1->setCurrentRow(4);
    form.ListBox1Click();
    form.PageControl1->setCurrentIndex(2);  // the page with the previews
    QApplication::processEvents();
    auto steps = [&] {
        return std::pair(form.Previews().BrowserPicture(), form.Previews().SlideshowPicture());
    };
    const auto start = steps();
    f.host.Advance(2000);
    EXPECT_NE(steps(), start);

    // Minimised or hidden: the previews stand still and no transition runs.
    const std::function<void()> away[] = {[&] { form.showMinimized(); }, [&] { form.hide(); }};
    for (const auto& leave : away) {
        leave();
        QApplication::processEvents();
        // The first 2500 ms lets a step already under way finish. Nothing may then move in the
        // next 6000 ms, three intervals, and no transition may be running.
        f.host.Advance(2500);
        const auto still = steps();
        f.host.Advance(6000);
        EXPECT_EQ(steps(), still);
        EXPECT_FALSE(form.PictureView1->View().EffectRunning());
        // showNormal also brings back the hidden window, so each pass starts from a visible form.
        form.showNormal();
        QApplication::processEvents();
        f.host.Advance(2000);
        EXPECT_NE(steps(), still);  // back in sight, they go on
    }
}

}  // namespace
}  // namespace qv::editor
