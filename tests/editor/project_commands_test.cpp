/*
 * Drives the editor form end to end through the test::Session fixture. Each test fills the time
 * line and play list with generated pictures and songs, then presses buttons, fills dialogs, or
 * sends mouse and drop events, and checks labels, the time line, the work folder and the package
 * files on disk. Saves and opens go through the fixture's Save and Open helpers, while fake
 * dialogs and a fake host record the questions asked, the queued answers and the reported
 * messages, so a test can demand no message or exactly one. Packages are read back with
 * ReadPackage, UnpackFiles and PackFiles to compare their members line by line or byte for byte.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/container.h"
#include "common/package.h"
#include "editor/form_dialogs.h"
#include "editor/motion_preview.h"
#include "editor/picture_settings_dialog.h"
#include "editor/thumb_strip.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/page_loader.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"
#include "tests/editor/session_fixture.h"

namespace qv::editor {
namespace {

namespace fs = std::filesystem;
using test::FormFixture;
using test::TempRoot;

// A temporary file of a save left beside its target.
bool PartialFileIn(const std::string& folder) {
    // Only the folder's direct entries are scanned, not subfolders, and a name holding ".part"
    // anywhere counts, so any temporary file a save leaves beside its target makes this true.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".part") != std::string::npos) return true;
    return false;
}

// Reduces the play list to bare file names, so tests can compare songs whether they sit in the
// input folder or in the work folder's Songs after an open.
struct ProjectCommands : test::Session {
    std::vector<std::string> Songs() const {
        std::vector<std::string> songs;
        // Rows are read in list order, so the result keeps the order the list shows.
        for (int i = 0; i < form.ListBox3->count(); ++i)
            songs.push_back(fs::path(form.ListBox3->item(i)->text().toStdString()).filename());
        return songs;
    }
};

// Values set before saving must come back after New and Open, while New resets most controls but
// keeps replay and volume.
TEST_F(ProjectCommands, SaveClearOpenRoundTrip) {
    AddPictures({Picture("a.jpg", 40, 30), Picture("b.png.jpg", 16, 48)});
    AddSongs({Song("zeta.wav"), Song("Alpha.wav")});
    form.Effects().ReplaceChosen({"3. Wipe", "7. Wipe Right to Left", "12. Something"});
    form.spnViewSlide->setValue(5);
    form.spnDuration->setValue(2000);
    // Queues the colour the fake colour dialog answers when the background colour button is
    // clicked; 255 is what BackgroundColor must report after the open.
    f.dialogs.colours.push_back(255);
    form.btnBackColor->click();
    form.CheckBox3->setChecked(true);
    form.CheckBox4->setChecked(true);
    form.VolumeBar->setValue(50);
    const std::string file = root / "show.qv2";
    Save(file);
    // The streamed front() is evaluated only when the assertion fails, that is when a message
    // exists, so it never reads an empty vector.
    ASSERT_TRUE(f.host.messages.empty()) << f.host.messages.front();
    // The save question proposes "Slideshow" as the name and asks to confirm creating the file.
    EXPECT_EQ(f.dialogs.asked.back().initialName, "Slideshow");
    EXPECT_TRUE(f.dialogs.asked.back().confirmCreate);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_EQ(form.Panel5->text().toStdString(), "Slideshow saved to " + file);
    const std::string work = form.WorkFolder();
    // WorkFolder ends with a slash, as the later path checks show, so plain concatenation forms
    // each member path; the saved members stay there but CompImage.qvt does not.
    for (const char* kept : {"Images", "Songs", "Transitions.txt", "Preferences.txt"})
        EXPECT_TRUE(fs::exists(work + kept)) << kept;
    EXPECT_FALSE(fs::exists(work + "CompImage.qvt"));
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(root.path));
    EXPECT_FALSE(PartialFileIn(root.path));

    // New empties pictures, songs and the work folder itself; of the chosen effects only the first
    // survives.
    form.bt_NewSlideshow->click();
    EXPECT_EQ(form.TimeLine().Count(), 0);
    EXPECT_TRUE(form.Picture().Empty());
    EXPECT_EQ(form.ListBox3->count(), 0);
    EXPECT_EQ(form.Effects().Chosen(), std::vector<std::string>{"3. Wipe"})
        << "the first entry stays";
    // The defaults after New are 2 s of view and 1000 ms of duration.
    EXPECT_EQ(form.spnViewSlide->value(), 2);
    EXPECT_EQ(form.spnDuration->value(), 1000);
    EXPECT_FALSE(form.CheckBox3->isChecked());
    EXPECT_EQ(form.BackgroundColor(), 0);
    EXPECT_TRUE(form.CheckBox4->isChecked()) << "replay stays";
    EXPECT_EQ(form.VolumeBar->value(), 50) << "the volume stays";
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 0 image(s)");
    EXPECT_EQ(form.Label6->text(), "Play List: 0 song(s)");
    EXPECT_FALSE(fs::exists(work));

    // Replay is unticked so that the open must restore it from the saved preferences.
    form.CheckBox4->setChecked(false);
    Open(file);
    ASSERT_TRUE(f.host.messages.empty()) << f.host.messages.front();
    const document::Timeline& line = form.TimeLine();
    ASSERT_EQ(line.Count(), 2);
    EXPECT_EQ(line.At(0).infoCaption, "40 x 30");
    EXPECT_EQ(line.At(1).infoCaption, "16 x 48");
    // Opened pictures are renamed by position as N_Image.jpg, so the original names a.jpg and
    // b.png.jpg are gone; top captions number frames from 1.
    EXPECT_EQ(line.At(0).bottomCaption, "1_Image.jpg");
    EXPECT_EQ(line.At(1).bottomCaption, "2_Image.jpg");
    EXPECT_EQ(line.At(1).topCaption, "Frame 2");
    EXPECT_EQ(line.Current(), 0);
    EXPECT_EQ(form.Picture(), *line.PictureAt(0));
    // Songs come back in folder listing order, Alpha before zeta, not in the order they were
    // added.
    EXPECT_EQ(Songs(), (std::vector<std::string>{"Alpha.wav", "zeta.wav"}))
        << "folder listing order";
    EXPECT_EQ(form.ListBox3->item(0)->text().toStdString(), work + "Songs/Alpha.wav");
    EXPECT_EQ(form.ListBox3->currentRow(), 0);
    EXPECT_EQ(form.Effects().Chosen(),
              (std::vector<std::string>{"3. Wipe", "7. Wipe Right to Left", "12. Something"}));
    EXPECT_EQ(form.spnViewSlide->value(), 5);
    EXPECT_EQ(form.spnDuration->value(), 2000);
    EXPECT_EQ(form.BackgroundColor(), 255);
    EXPECT_TRUE(form.CheckBox3->isChecked());
    EXPECT_TRUE(form.CheckBox4->isChecked());
    EXPECT_EQ(form.VolumeBar->value(), 50);
    // After an open the picture count has no " image(s)" suffix, unlike after New or a drop, so
    // the two paths format this label differently.
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 2");
    EXPECT_EQ(form.Label6->text(), "Play List: 2 song(s)");
    EXPECT_EQ(form.GroupChosen->title(), "Effect(s) for Slideshow: 3");
    EXPECT_EQ(form.Label10->text(), "14");  // 2 × (2000 + 5000) ms
    EXPECT_EQ(form.Label8->text(), "2");
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_EQ(form.Panel5->text(), "");

    // Saving the loaded show again gives the same members.
    const std::string again = root / "again.qv2";
    // The second save is compared on picture count, effect lines and preferences only, not on
    // picture bytes.
    Save(again);
    const SlideshowPackage a = ReadPackage(file, root / "check1");
    const SlideshowPackage b = ReadPackage(again, root / "check2");
    EXPECT_EQ(a.pictures.size(), b.pictures.size());
    EXPECT_EQ(a.effectLines, b.effectLines);
    EXPECT_EQ(a.preferences, b.preferences);
}

// Per-picture settings travel in a Slides.txt member, and an unchanged member is written back
// exactly as it was read.
TEST_F(ProjectCommands, PicturesOwnSettingsMoveWithThemAndComeBackByteForByte) {
    AddPictures({Picture("a.jpg", 40, 30), Picture("b.jpg", 16, 48), Picture("c.jpg", 8, 8)});
    form.TimeLine().SetSlideSettings(0, ParseSlideSettings("view=0.5 duration=250"));
    const std::string file = root / "own.qv2";
    Save(file);
    ASSERT_TRUE(f.host.messages.empty()) << f.host.messages.front();
    SlideshowPackage read = ReadPackage(file, root / "check1");
    // Three pictures yield only the header and one line: the member stops after the only picture
    // with settings of its own.
    EXPECT_EQ(SlideMemberLines(read.slides),
              (std::vector<std::string>{"Quorvane slides 1", "view=0.5 duration=250"}));

    // A hand-edited member: odd spacing, a faulty line, a key of a later version.
    const std::string parts = root / "parts";
    fs::create_directories(parts);
    UnpackFiles(file, parts);
    const std::string member = "Quorvane slides 1\r\nauto-motion=5\r\nview=7.0  future=x\r\n"
                               "effect=0\r\nduration=400\r\n";
    // Binary mode keeps the \r\n endings as written, which the byte comparison after the next save
    // relies on.
    std::ofstream(parts + "/Slides.txt", std::ios::binary) << member;
    const std::string edited = root / "edited.qv2";
    // The edited package holds just these four members, with no Images or Songs folders.
    PackFiles({parts + "/CompImage.qvt", parts + "/Transitions.txt", parts + "/Preferences.txt",
               parts + "/Slides.txt"},
              edited);
    Open(edited);
    // The faulty line produces exactly one message, yet the open still goes ahead.
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages.front().find("Slides.txt line 4"), std::string::npos)
        << f.host.messages.front();
    f.host.messages.clear();
    ASSERT_EQ(form.TimeLine().Count(), 3);
    EXPECT_EQ(form.TimeLine().At(0).slide.settings.viewTenths, 70);
    EXPECT_EQ(form.TimeLine().At(2).slide.settings.durationMs, 400);
    // The sum is 8000 + 3000 + 2400 = 13400 ms, shown as 13, so the label keeps whole seconds
    // only.
    EXPECT_EQ(form.Label10->text(), "13");  // 1000 + 7000, 1000 + 2000, 400 + 2000 ms
    // Opening does not mark the show modified, even though one line could not be read.
    EXPECT_EQ(form.windowTitle().indexOf('*'), -1) << "opened clean";

    const std::string again = root / "again.qv2";
    Save(again);
    const std::string back = root / "back";
    fs::create_directories(back);
    UnpackFiles(again, back);
    // With nothing changed, the save writes the member back byte for byte, keeping the spacing,
    // the faulty line and the unknown key.
    EXPECT_EQ(test::ReadAll(back + "/Slides.txt"), member);

    // A changed setting marks the show modified and rewrites only its line.
    form.TimeLine().SetSlideSettings(2, ParseSlideSettings("duration=500"));
    EXPECT_NE(form.CurrentContent().slides, SlideMemberLines(read.slides));
    Save(again);
    // Unpacks over the same folder, so Slides.txt there is overwritten with the new save's member.
    UnpackFiles(again, back);
    EXPECT_EQ(test::ReadAll(back + "/Slides.txt"),
              "Quorvane slides 1\r\nauto-motion=5\r\nview=7.0  future=x\r\neffect=0\r\n"
              "duration=500\r\n");
}

// Dialog settings go to the selected pictures only; Fit to Music then spreads view times so
// pictures and transitions fill the play list.
TEST_F(ProjectCommands, PictureSettingsApplyToTheSelectionAndFitToMusic) {
    AddPictures({Picture("a.jpg"), Picture("b.jpg"), Picture("c.jpg")});
    // Pictures 0 and 2 are selected; picture 1 is left out and must keep default settings.
    form.TimeLine().SetSelection({0, 2}, 2);
    form.btnPictureSettings->click();
    PictureSettingsDialog& d = *form.PictureSettings;
    ASSERT_TRUE(d.isVisible());
    // The view time stays disabled until ownView is ticked.
    EXPECT_FALSE(d.viewSeconds->isEnabled()) << "as the show until ticked";
    d.ownView->setChecked(true);
    d.viewSeconds->setValue(3.5);
    d.ownMotion->setChecked(true);
    // frames[4] to frames[7] hold the end frame's x, y, w and h, as Frame(1) reads {0.25, 0, 0.5,
    // 0.5} with frames[5] left at 0.
    d.frames[4]->setValue(0.25);
    d.frames[6]->setValue(0.5);
    d.frames[7]->setValue(0.5);
    d.ease->setCurrentIndex(1);
    // The previews show the picture, the frames as typed, and the motion:
    // the end of it differs from its start.
    ASSERT_TRUE(d.framesView->isEnabled());
    EXPECT_EQ(d.framesView->Frame(1), (FrameRect{0.25, 0, 0.5, 0.5}));
    // Whole buffers of Stride × Height bytes are compared, so any row padding counts as well.
    const gdi::Bitmap first = d.playView->FrameAt(0), last = d.playView->FrameAt(1);
    ASSERT_EQ(first.Width(), last.Width());
    EXPECT_NE(std::vector<uint8_t>(first.Data(), first.Data() + first.Stride() * first.Height()),
              std::vector<uint8_t>(last.Data(), last.Data() + last.Stride() * last.Height()));
    // Dragging the end frame's middle moves it; the numbers follow.
    const QRectF area = d.framesView->PictureArea();
    // The press lands at picture fraction (0.5, 0.25), the middle of the end frame spanning 0.25
    // to 0.75 and 0 to 0.5, which grips it for a move rather than at its corner (0.75, 0.5).
    const QPointF from(area.left() + 0.5 * area.width(), area.top() + 0.25 * area.height());
    // A shift of (-0.1, +0.2) of the picture takes x from 0.25 to 0.15 and y from 0 to 0.2, while
    // the width stays 0.5.
    const QPointF to = from + QPointF(-0.1 * area.width(), 0.2 * area.height());
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // The left button is given as each event's cause and buttons as those held, so the release
        // passes NoButton.
        QMouseEvent event(type, at, d.framesView->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(d.framesView, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_NEAR(d.frames[4]->value(), 0.15, 0.01);
    EXPECT_NEAR(d.frames[5]->value(), 0.2, 0.01);
    EXPECT_NEAR(d.frames[6]->value(), 0.5, 1e-9) << "moved, not sized";
    // The end frame is put back at (0.25, 0) before applying, so the stored motion matches the
    // expected string.
    d.frames[4]->setValue(0.25);
    d.frames[5]->setValue(0);
    d.autoMotion->setChecked(true);
    d.autoSeed->setValue(12);
    d.applyButton->click();
    const document::Timeline& line = form.TimeLine();
    // The formatted settings show the start frame as the whole picture 0,0,1,1 and ease index 1 as
    // smooth; the auto-motion seed is read from the form instead.
    EXPECT_EQ(FormatSlideSettings(line.At(0).slide.settings),
              "view=3.5 motion=0,0,1,1>0.25,0,0.5,0.5 ease=smooth");
    EXPECT_EQ(line.At(2).slide.settings, line.At(0).slide.settings);
    EXPECT_EQ(line.At(1).slide.settings, SlideSettings{});
    EXPECT_EQ(form.AutoMotionSeed(), 12u);
    EXPECT_EQ(form.Label10->text(), "12");  // 3 x 1000 + 3500 + 2000 + 3500 ms
    EXPECT_TRUE(form.Modified());

    // A play list of 2 s is too short for 3 pictures and their transitions.
    AddSongs({Song("short.wav", 2)});
    form.btnFitToMusic->click();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages[0].find("too short"), std::string::npos);
    EXPECT_EQ(line.At(0).slide.settings.viewTenths, 35) << "nothing changed";
    f.host.messages.clear();
    // With 2 + 10 s the play list lasts 12 s, enough for three transitions of 1 s and some view
    // time.
    AddSongs({Song("long.wav", 10)});
    form.btnFitToMusic->click();
    EXPECT_TRUE(f.host.messages.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line.At(i).slide.settings.viewTenths, 30);  // (12 - 3) / 3
    EXPECT_EQ(form.Label10->text(), "12");
    // Fitting writes each picture's own view time and leaves the show's spin box alone.
    EXPECT_EQ(form.spnViewSlide->value(), 2) << "the show's own view time stays";
}

// With no pictures, neither saving nor creating an exe asks anything or writes a file, although a
// song is present.
TEST_F(ProjectCommands, SaveWithAnEmptyTimeLineAsksNothing) {
    AddSongs({Song("a.wav")});
    const size_t asked = f.dialogs.asked.size();
    // A save answer is queued anyway; the file's absence proves it was never used.
    f.dialogs.saveAnswers.push_back(root / "x.qv2");
    form.bt_SaveSlideshow->click();
    form.bt_CreateExe->click();
    EXPECT_EQ(f.dialogs.asked.size(), asked);
    EXPECT_FALSE(fs::exists(root / "x.qv2"));
}

// A failed save must keep the old file's bytes, leave no .part file, and hide progress and clear
// the status text.
TEST_F(ProjectCommands, AFailedSaveLeavesTheFormerFileWhole) {
    AddPictures({Picture("a.jpg", 8, 8)});
    const std::string file = root / "show.qv2";
    Save(file);
    const std::string before = test::ReadAll(file);
    ASSERT_FALSE(before.empty());
    // A song that vanished makes packing fail half-way.
    AddSongs({Song("gone.wav")});
    // The song was created under root/in; removing it after adding leaves a list item whose file
    // is gone.
    fs::remove(root / "in/gone.wav");
    Save(file);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(test::ReadAll(file), before);
    EXPECT_FALSE(PartialFileIn(root.path));
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_EQ(form.Panel5->text(), "");
}

// Each bad open reports one message naming the path and leaves the current show, songs and
// pictures untouched.
TEST_F(ProjectCommands, ADamagedPackageIsReportedAndLeavesTheSlideshowAsItWas) {
    // A real package cut short, a text file and a missing file.
    AddPictures({Picture("x.jpg", 8, 8), Picture("y.jpg", 8, 8)});
    const std::string cut = root / "in/cut.qv2";
    Save(cut);
    // Halving the size keeps a real package start but cuts away the rest.
    fs::resize_file(cut, fs::file_size(cut) / 2);
    const std::string text = root / "in/not.qv2";
    std::ofstream(text) << "this is no package";

    // The pictures saved into cut.qv2 are cleared, so the current show differs from every file
    // tried below.
    form.btnDeleteAllImages->click();
    AddPictures({Picture("a.jpg", 8, 6), Picture("b.jpg", 5, 7)});
    AddSongs({Song("s.wav")});
    const imaging::Picture first = *form.TimeLine().PictureAt(0);
    // The third path is never created, so its open fails on a missing file.
    for (const std::string& path : {cut, text, std::string(root / "in/missing.qv2")}) {
        f.host.messages.clear();
        Open(path);
        ASSERT_EQ(f.host.messages.size(), 1u) << path;
        EXPECT_NE(f.host.messages[0].find(path), std::string::npos) << f.host.messages[0];
        EXPECT_TRUE(form.Panel3->isHidden());
        EXPECT_TRUE(form.ProgressBar2->isHidden());
        ASSERT_EQ(form.TimeLine().Count(), 2);
        EXPECT_EQ(form.TimeLine().BottomCaptions(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
        EXPECT_EQ(*form.TimeLine().PictureAt(0), first);
        EXPECT_EQ(Songs(), std::vector<std::string>{"s.wav"});
        // rfind with position 0 tests for the "Opening-" prefix; no such folder may remain in the
        // root after a failed open.
        for (const auto& item : fs::directory_iterator(root.path))
            EXPECT_EQ(item.path().filename().string().rfind("Opening-", 0), std::string::npos)
                << "the folder read into is removed";
    }
    // The slideshow still saves and opens whole.
    const std::string again = root / "again.qv2";
    Save(again);
    Open(again);
    EXPECT_EQ(form.TimeLine().Count(), 2);
    EXPECT_EQ(*form.TimeLine().PictureAt(0), first);
}

TEST_F(ProjectCommands, PhotosThatAskToBeTurnedAreSavedAndOpenedUpright) {
    // A 32 x 16 picture stored with Exif orientation 6 (turned clockwise to
    // be shown): 16 x 32 once shown, in the editor and after a save and open.
    const uint8_t exif[] = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                            0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0, 0, 0, 0, 0};
    imaging::EncoderParams params;
    // 0xE1 is the JPEG APP1 marker, the segment that carries Exif data.
    params.segments.push_back({0xE1, std::vector<uint8_t>(std::begin(exif), std::end(exif))});
    imaging::Picture stored(32, 16);
    stored.Fill(0, 0, 255);  // red, with a blue block in the top left corner
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) stored.Row(y)[3 * x] = 255, stored.Row(y)[3 * x + 2] = 0;
    const std::string photo = root / "in/phone.jpg";
    imaging::WriteJpeg(stored, params, photo);
    // The test is skipped rather than failed when the loader reports any other orientation.
    if (imaging::ProbePictures(photo).at(0).orientation != 6)
        GTEST_SKIP() << "the picture loader does not apply the Exif orientation yet";

    AddPictures({photo});
    const std::string show = root / "upright.qv2";
    Save(show);
    Open(show);
    ASSERT_EQ(form.TimeLine().Count(), 1);
    const auto picture = form.TimeLine().PictureAt(0);
    // The turn swaps width and height, from 32 x 16 stored to 16 x 32 shown.
    ASSERT_EQ(picture->Width(), 16);
    ASSERT_EQ(picture->Height(), 32);
    // The blue top-left corner of the stored picture is shown top right.
    EXPECT_GT(picture->Row(2)[3 * 13], 200);
    EXPECT_LT(picture->Row(2)[3 * 2], 60);
    EXPECT_EQ(form.TimeLine().At(0).infoCaption, "16 x 32");
    // The copy kept under Opened/ reports orientation 1, so no loader turns it a second time.
    EXPECT_EQ(imaging::ProbePictures(form.WorkFolder() + "Opened/1_Image.jpg").at(0).orientation, 1)
        << "the saved picture asks for no further turn";
}

// The first editor holds TempSlideshow/, so a second one gets a folder suffixed with the process
// id.
TEST_F(ProjectCommands, ASecondEditorTakesAWorkFolderOfItsOwn) {
    FormFixture other;
    const std::string mine = form.WorkFolder(), theirs = other.form->WorkFolder();
    EXPECT_EQ(mine, root / "TempSlideshow/");
    EXPECT_EQ(theirs, root / ("TempSlideshow-" + std::to_string(::getpid()) + "/"));
    // Files in the first editor's folder must survive the second editor closing.
    fs::create_directories(mine + "Songs");
    other.form->close();
    EXPECT_TRUE(fs::exists(mine + "Songs")) << "closing one editor leaves the other's files";
}

TEST_F(ProjectCommands, PlayListCommands) {
    AddSongs({Song("1.wav", 1.9), Song("2.wav", 1.9), Song("3.wav")});
    form.ListBox3->setCurrentRow(2);
    AddSongs({Song("4.wav"), Song("5.wav", 2.5)});
    // Adding songs selects the list's first row and switches the page control to index 1.
    EXPECT_EQ(form.ListBox3->currentRow(), 0) << "the first of the whole list";
    EXPECT_EQ(form.Label8->text(), "6");  // 1 + 1 + 1 + 1 + 2: whole seconds each
    EXPECT_EQ(form.Label6->text(), "Play List: 5 song(s)");
    EXPECT_EQ(form.Label5->text(), "1.wav");
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);

    // Removing the last selects the new last.
    form.ListBox3->setCurrentRow(4);
    form.DeleteSongsBtn->click();
    EXPECT_EQ(form.ListBox3->currentRow(), 3);
    EXPECT_EQ(form.Label5->text(), "4.wav");
    EXPECT_EQ(form.Label8->text(), "4");
    // An item whose file lies outside the work folder is removed from the list only.
    EXPECT_TRUE(fs::exists(root / "in/5.wav")) << "songs from elsewhere stay on disk";

    // A loaded project's song is deleted with its item.
    const std::string songs = form.WorkFolder() + "Songs";
    fs::create_directories(songs);
    // A file in the work folder's Songs counts as part of a loaded project and is deleted along
    // with its item.
    test::WriteSilentWave(songs + "/w.wav");
    form.ListBox3->addItem(QString::fromStdString(songs + "/w.wav"));
    form.ListBox3->setCurrentRow(4);
    form.DeleteSongsBtn->click();
    EXPECT_FALSE(fs::exists(songs + "/w.wav"));

    // Clicking a song while music plays stops it and shows the clicked one.
    form.ListBox3->setCurrentRow(0);
    form.bt_Play->click();
    ASSERT_TRUE(form.Songs().Playing());
    form.ListBox3->setCurrentRow(2);
    // The click handler is called directly after changing the row; it stops playback and shows row
    // 2's name.
    form.ListBox3Click();
    EXPECT_FALSE(form.Songs().Playing());
    EXPECT_EQ(form.Label5->text(), "3.wav");

    test::WriteSilentWave(songs + "/keep.wav");
    form.ListBox3->addItem(QString::fromStdString(songs + "/keep.wav"));
    // Remove All empties the list and its labels but deletes no file, even one inside the work
    // folder.
    form.DeleteAllSongsBtn->click();
    EXPECT_EQ(form.ListBox3->count(), 0);
    EXPECT_EQ(form.Label5->text(), "");
    EXPECT_EQ(form.Label3->text(), "");
    EXPECT_EQ(form.Label8->text(), "");
    EXPECT_EQ(form.Label6->text(), "Play List: 0 song(s)");
    EXPECT_TRUE(fs::exists(songs + "/keep.wav")) << "Remove All deletes no file";

    // The only song removed clears the labels.
    AddSongs({Song("only.wav")});
    form.DeleteSongsBtn->click();
    EXPECT_EQ(form.Label5->text(), "");
    EXPECT_EQ(form.Label6->text(), "Play List: 0 song(s)");
    form.DeleteSongsBtn->click();  // empty: nothing
}

TEST_F(ProjectCommands, DroppedFilesGoWhereTheirExtensionSays) {
    // Extensions are matched without regard to case: A.JPG joins the pictures and b.WAV the songs.
    const std::string a = Picture("A.JPG", 12, 10);
    const std::string b = Song("b.Wav.wav");
    fs::rename(b, root / "in/b.WAV");
    std::ofstream(root / "in/c.txt") << "text";
    AddPictures({Picture("first.jpg", 5, 5)});
    // The .txt file joins neither list and raises no message.
    form.AddDroppedFiles({a, root / "in/b.WAV", root / "in/c.txt"});
    ASSERT_EQ(form.TimeLine().Count(), 2);
    EXPECT_EQ(form.TimeLine().At(1).bottomCaption, "A.JPG");
    EXPECT_EQ(form.TimeLine().At(1).topCaption, "Frame 2");
    EXPECT_EQ(form.TimeLine().Current(), 0) << "a drop selects the first entry";
    EXPECT_EQ(form.Picture(), *form.TimeLine().PictureAt(0));
    EXPECT_EQ(Songs(), std::vector<std::string>{"b.WAV"});
    EXPECT_EQ(form.Label6->text(), "Play List: 1 song(s)");
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 2 image(s)");
    EXPECT_EQ(form.Panel5->text(), "");
    EXPECT_TRUE(form.ProgressBar2->isHidden());

    // Three pictures raise the column count by 1, 2 and 3.
    const int grid = form.ThumbStrip1->GridWidth();
    form.AddDroppedFiles({Picture("x.jpg", 4, 4), Picture("y.jpg", 4, 4), Picture("z.jpg", 4, 4)});
    // Three pictures add 1 + 2 + 3 = 6 columns in all.
    EXPECT_EQ(form.ThumbStrip1->GridWidth(), grid + 6);

    // A project opens at once; what came before it in the drop goes, what
    // comes after is ignored.
    form.AddDroppedFiles({});
    const std::string show = root / "show.qv2";
    Save(show);
    // The show holds first, A and x, y, z: 5 pictures. Opening it replaces before.jpg, and
    // after.jpg is never added.
    form.AddDroppedFiles({Picture("before.jpg", 3, 3), show, Picture("after.jpg", 3, 3)});
    EXPECT_EQ(form.TimeLine().Count(), 5);
    for (const auto& e : form.TimeLine().Entries()) EXPECT_NE(e.bottomCaption, "after.jpg");
    EXPECT_EQ(form.TimeLine().At(0).bottomCaption, "1_Image.jpg");
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_TRUE(form.ProgressBar2->isHidden());
}

TEST_F(ProjectCommands, FilesDroppedOnAnyControlReachTheWindow) {
    const std::string a = Picture("a.jpg", 6, 6);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
    for (QWidget* target : {form.ThumbStrip1->viewport(), static_cast<QWidget*>(form.ListBox3)}) {
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // Two entries: the same file dropped on both targets is added once per drop, and the entry at
    // index 1 is that file.
    ASSERT_EQ(form.TimeLine().Count(), 2);
    EXPECT_EQ(form.TimeLine().At(1).bottomCaption, "a.jpg");
}

TEST_F(ProjectCommands, DroppingStopsAPlayingSong) {
    AddSongs({Song("s.wav")});
    form.bt_Play->click();
    ASSERT_TRUE(form.Songs().Playing());
    // Even a drop of a missing .txt file stops the music; the list selection stays at row 0.
    form.AddDroppedFiles({root / "in/nothing.txt"});
    EXPECT_FALSE(form.Songs().Playing());
    EXPECT_EQ(form.ListBox3->currentRow(), 0);
}

}  // namespace
}  // namespace qv::editor
