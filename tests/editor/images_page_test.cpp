/*
 * Tests the pictures page: adding files through the Add dialog, captions, labels and the filter,
 * files with many frames or pages, stopping with Esc, unreadable files, removing entries and their
 * work-folder files, turns, the dialogs that need a selection, dragging, selecting with the mouse
 * and the thumbnail cache. Each test uses ImagesPage, which shows a FormFixture and writes its
 * pictures into a temporary root. Add queues the file list as the open dialog's next answer and
 * then clicks the button, so every adding runs through the form's own command.
 */
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_unit.h"
#include "editor/form_dialogs.h"
#include "editor/thumb_strip.h"
#include "platform/imaging/operations.h"
#include "platform/video/video_reader.h"
#include "tests/document/many_page_tiff.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"

namespace qv::editor {
namespace {

using test::FormFixture;
using test::TempRoot;

// Members are built in declaration order. root exists before the form and outlives it, and form
// and line are references taken from f after f is built.
struct ImagesPage : ::testing::Test {
    ImagesPage() { f.Show(); }
    // Adds files through "Add Image(s)..." as if picked in the dialog.
    void Add(std::vector<std::string> files) {
        // The answer must be queued before the click, because the scripted OpenFiles takes the
        // front answer and returns nothing once the queue is empty.
        f.dialogs.openAnswers.push_back(std::move(files));
        f.form->btnOpenImage->click();
    }
    // Writes a w by h picture under the root; a different seed gives different pixel content at
    // the same size.
    std::string Picture(const std::string& name, int w, int h, uint8_t seed = 0) {
        const std::string path = root / name;
        test::WritePicture(path, w, h, seed);
        return path;
    }
    TempRoot root;
    FormFixture f;
    TSlideshowForm& form = *f.form;
    document::Timeline& line = form.TimeLine();
};

TEST_F(ImagesPage, AddingCaptionsEveryEntryAndSelectsTheLast) {
    Add({Picture("a.jpg", 40, 30), Picture("b.jpg", 20, 50), Picture("c.jpg", 8, 8)});
    ASSERT_EQ(line.Count(), 3);
    const char* names[] = {"a.jpg", "b.jpg", "c.jpg"};
    const char* sizes[] = {"40 x 30", "20 x 50", "8 x 8"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line.At(i).topCaption, "Frame " + std::to_string(i + 1));
        EXPECT_EQ(line.At(i).infoCaption, sizes[i]);
        EXPECT_EQ(line.At(i).bottomCaption, names[i]);
    }
    // After adding, the last entry added is current and is the working picture.
    EXPECT_EQ(line.Current(), 2);
    EXPECT_EQ(form.Picture(), *line.PictureAt(2));
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 3 image(s)");
    EXPECT_EQ(form.ThumbStrip1->GridWidth(), 3 + 3 * 3);
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_EQ(form.Panel5->text(), "");
    EXPECT_EQ(form.Label10->text(), "9");  // 3 × (1000 + 2000) ms

    // The dialog offers every filter, the common formats first.
    ASSERT_FALSE(f.dialogs.asked.empty());
    const std::string& filter = f.dialogs.asked.back().filter;
    EXPECT_TRUE(f.dialogs.asked.back().multiple);
    // rfind at position 0 returning 0 checks that the filter starts with the common formats.
    EXPECT_EQ(filter.rfind("Common Graphic Files (*.tif;", 0), 0u);
    // The filter is 28 entries, each a "name|pattern" pair joined by '|'. That makes 56 fields and
    // 55 bars.
    EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 2 * 28 - 1);
    const std::string phone =
        "|Phone and Web Pictures (*.heic;*.heif;*.hif;*.avif;*.webp;*.jxl)|"
        "*.heic;*.heif;*.hif;*.avif;*.webp;*.jxl";
    EXPECT_EQ(filter.substr(filter.size() - phone.size()), phone);  // the last entry

    // Adding more renumbers from 1 and keeps the former names.
    Add({Picture("d.jpg", 10, 10)});
    // Entries added later are numbered on from the existing ones, and the earlier names are kept.
    EXPECT_EQ(line.At(3).topCaption, "Frame 4");
    EXPECT_EQ(line.At(0).bottomCaption, "a.jpg");
    EXPECT_EQ(line.Current(), 3);
}

TEST_F(ImagesPage, EveryFrameOfAFileCarriesTheFilesName) {
    // A 1 × 1 GIF of two frames.
    const std::string frame("\x2C\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0", 16);
    std::ofstream(root / "two.gif", std::ios::binary)
        << std::string("GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0", 19) << frame << frame << ";";
    // Each frame of the GIF becomes its own entry carrying the file's name; the JPEG after it is
    // the third entry.
    Add({root / "two.gif", Picture("after.jpg", 4, 4)});
    ASSERT_EQ(line.Count(), 3);
    EXPECT_EQ(line.BottomCaptions(), (std::vector<std::string>{"two.gif", "two.gif", "after.jpg"}));
    EXPECT_EQ(line.At(2).topCaption, "Frame 3");
}

// An empty answer stands for a cancelled dialog. A file that is not a picture is skipped with no
// host message, unlike the JPEG cut short in a later test.
TEST_F(ImagesPage, CancellingOrUnreadableFilesAddNothingAndRaiseNoError) {
    Add({});
    EXPECT_EQ(line.Count(), 0);
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 0 image(s)");
    std::ofstream(root / "notes.txt") << "not a picture";
    Add({root / "notes.txt", Picture("a.jpg", 4, 4)});
    ASSERT_EQ(line.Count(), 1);
    EXPECT_EQ(line.At(0).bottomCaption, "a.jpg");
    EXPECT_TRUE(f.host.messages.empty());
}

// A file of thousands of pages is not read in silence: the bar moves and the
// status line names the page while it is read, and Esc stops that file at
// once, leaving nothing of it.
TEST_F(ImagesPage, AManyPageFileShowsItsPagesAndEscStopsIt) {
    const std::string tiff = root / "pages.tif";
    qv::test::WriteManyPageTiff(tiff, 8000, 8, 3);
    QString status;
    int value = 0, maximum = 0;
    QTimer watch;
    // The 1 ms timer only fires if adding lets the event loop run while pages are read. It acts
    // once, the first time the status names a page: it records the status and the bar, then sends
    // Esc.
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (!status.isEmpty() || !form.Panel5->text().contains("page")) return;
        status = form.Panel5->text();
        value = form.ProgressBar2->value(), maximum = form.ProgressBar2->maximum();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &esc);
    });
    watch.start(1);
    // first.jpg is kept, and nothing of the TIFF remains.
    Add({Picture("first.jpg", 4, 4), tiff});
    watch.stop();
    EXPECT_TRUE(status.startsWith("Loading Images... pages.tif: page ")) << status.toStdString();
    EXPECT_TRUE(status.endsWith(" of 8000")) << status.toStdString();
    EXPECT_GT(value, 0);
    EXPECT_LT(value, maximum);
    ASSERT_EQ(line.Count(), 1);
    EXPECT_EQ(line.At(0).bottomCaption, "first.jpg");
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_EQ(form.Panel5->text(), "");

    // Left to its end, every page is added.
    qv::test::WriteManyPageTiff(tiff, 300, 8, 3);
    Add({tiff});
    ASSERT_EQ(line.Count(), 301);
    EXPECT_EQ(line.At(300).bottomCaption, "pages.tif");
}

TEST_F(ImagesPage, EscStopsAddingAndKeepsTheFilesAlreadyIn) {
    // One picture picked many times: reading them all takes far longer than
    // the first turn of the event loop, where Esc arrives.
    const std::string photo = Picture("photo.jpg", 1000, 800);
    const int picked = 400;
    // A zero-delay timer fires on the first event-loop turn that the adding allows, which delivers
    // Esc part way through.
    QTimer::singleShot(0, &form, [this] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &esc);
    });
    Add(std::vector<std::string>(picked, photo));
    // How many entries were added depends on timing, so the checks below hold for whatever count
    // was reached.
    const int added = line.Count();
    EXPECT_LT(added, picked);
    for (int i = 0; i < added; ++i) {
        EXPECT_EQ(line.At(i).topCaption, "Frame " + std::to_string(i + 1));
        EXPECT_EQ(line.At(i).bottomCaption, "photo.jpg");
    }
    // The last entry kept is current, and the labels and status are reset just as after a full
    // adding.
    EXPECT_EQ(line.Current(), added - 1);
    EXPECT_EQ(form.Label12->text(),
              QString("Image(s) for Slideshow: %1 image(s)").arg(added));
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_EQ(form.Panel5->text(), "");
    EXPECT_TRUE(f.host.messages.empty());

    // The next adding runs to its end.
    Add({Picture("after.jpg", 4, 4)});
    ASSERT_EQ(line.Count(), added + 1);
    EXPECT_EQ(line.At(added).bottomCaption, "after.jpg");
    EXPECT_EQ(line.At(added).topCaption, "Frame " + std::to_string(added + 1));
}

TEST_F(ImagesPage, VideosBeyondTheFrameCapAndUnreadableFilesMakeOneMessageAfterAdding) {
    // The static initialiser registers the video formats only once in the test program.
    static const bool registered = (video::RegisterVideoFormats(), true);
    (void)registered;
    const std::string longer = root / "long.avi";
    // ffmpeg has to be on PATH, since the ASSERT needs its exit status to be 0. The clip has one
    // frame more than kMaxVideoFrames.
    ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i testsrc=size=16x16:rate=100 -frames:v " +
                           std::to_string(video::kMaxVideoFrames + 1) + " -c:v mpeg4 -y '" +
                           longer + "'")
                              .c_str()),
              0);
    std::filesystem::copy_file(longer, root / "again.avi");
    // The first 300 bytes of a valid JPEG make a file that can be recognised but not read in full.
    std::ofstream(root / "cut.jpg", std::ios::binary)
        << test::ReadAll(Picture("whole.jpg", 40, 30)).substr(0, 300);
    Add({longer, root / "cut.jpg", root / "again.avi"});
    // Each video adds kMaxVideoFrames entries and the cut JPEG adds one entry, so the count is 2 *
    // kMaxVideoFrames + 1.
    ASSERT_EQ(line.Count(), 2 * video::kMaxVideoFrames + 1);
    const std::string taken = " has " + std::to_string(video::kMaxVideoFrames + 1) + " frames: " +
                              std::to_string(video::kMaxVideoFrames) +
                              " evenly spaced frames were taken.";
    // One message is shown after adding. The unreadable file is listed first, then a note for each
    // video in the order added.
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"These files could not be read:\ncut.jpg"
                                                        "\n\nlong.avi" + taken +
                                                        "\n\nagain.avi" + taken});
}

TEST_F(ImagesPage, OneMessageListsTheFilesThatCouldNotBeReadAndTheirEntriesAreMarked) {
    // Two JPEG files cut short: each stays as its placeholder entry.
    const std::string whole = test::ReadAll(Picture("whole.jpg", 40, 30));
    for (const char* name : {"cut1.jpg", "cut2.jpg"})
        std::ofstream(root / name, std::ios::binary) << whole.substr(0, 300);
    Add({root / "cut1.jpg", root / "whole.jpg", root / "cut2.jpg"});
    ASSERT_EQ(line.Count(), 3);
    ASSERT_EQ(f.host.messages.size(), 1u);
    const std::string& message = f.host.messages[0];
    EXPECT_NE(message.find("cut1.jpg"), std::string::npos) << message;
    EXPECT_NE(message.find("cut2.jpg"), std::string::npos) << message;
    EXPECT_EQ(message.find("whole.jpg"), std::string::npos) << message;
    // Unreadable files stay in the strip as marked entries that hold the placeholder picture.
    EXPECT_TRUE(line.At(0).unreadable);
    EXPECT_FALSE(line.At(1).unreadable);
    EXPECT_TRUE(line.At(2).unreadable);
    EXPECT_EQ(*line.PictureAt(0), imaging::PlaceholderPicture());

    // The mark is drawn over the entry's cell: red appears in the first cell
    // only.
    const QImage strip = form.ThumbStrip1->viewport()->grab().toImage();
    auto redIn = [&](int cell) {
        for (int y = 0; y < 60; ++y)
            for (int x = cell * ThumbStrip::kPitch + 150; x < cell * ThumbStrip::kPitch + 200; ++x)
                if (strip.pixelColor(x, y) == QColor(Qt::red)) return true;
        return false;
    };
    EXPECT_TRUE(redIn(0));
    EXPECT_FALSE(redIn(1));
}

TEST_F(ImagesPage, RemovingFollowsTheSelectionRuleAndKeepsTheWorkingPicture) {
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(Picture(std::to_string(i + 1) + "_Image.jpg", 4 + i, 4, 0));
    Add(files);
    // A package's numbered picture in the work folder goes with its entry.
    const std::string images = form.WorkFolder() + "Images/";
    std::filesystem::create_directories(images + "sub");
    std::ofstream(images + "2_Image.jpg") << "x";
    std::ofstream(images + "5_Image.jpg") << "x";

    line.SetSelection({1, 2}, 1);  // entries 2 and 3
    form.btnDeleteImage->click();
    // Removing 2_Image and 3_Image leaves 1, 4 and 5. Index 1 is now 4_Image, which becomes
    // current, renumbered "Frame 2", and the working picture.
    ASSERT_EQ(line.Count(), 3);
    EXPECT_EQ(line.Current(), 1);
    EXPECT_EQ(line.At(1).bottomCaption, "4_Image.jpg");
    EXPECT_EQ(line.At(1).topCaption, "Frame 2");
    EXPECT_EQ(form.Picture(), *line.PictureAt(1));
    // Only the removed entry's numbered file goes; 5_Image.jpg stays because its entry is still
    // there.
    EXPECT_FALSE(std::filesystem::exists(images + "2_Image.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images + "5_Image.jpg"));
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 3 image(s)");

    // Index 2 is 5_Image. After it is removed, index 1 is the new last entry, and 5_Image.jpg is
    // removed with it.
    line.Select(2);  // the last one: the new last is selected
    form.btnDeleteImage->click();
    EXPECT_EQ(line.Current(), 1);
    EXPECT_FALSE(std::filesystem::exists(images + "5_Image.jpg"));

    line.ClearSelection();  // nothing selected: nothing happens
    form.btnDeleteImage->click();
    EXPECT_EQ(line.Count(), 2);

    form.btnDeleteAllImages->click();
    EXPECT_EQ(line.Count(), 0);
    EXPECT_TRUE(form.Picture().Empty());
    EXPECT_EQ(form.Label10->text(), "0");
    EXPECT_EQ(form.Label12->text(), "Image(s) for Slideshow: 0 image(s)");
    // Removing everything empties the pictures but keeps the sub folder, which is then the only
    // item left in Images.
    EXPECT_TRUE(std::filesystem::is_empty(images + "sub") &&
                std::filesystem::exists(images + "sub"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(images), {}), 1);
}

TEST_F(ImagesPage, TurnsAreExactAndReachTheEntry) {
    Add({Picture("a.jpg", 7, 3)});
    const imaging::Picture before = *line.PictureAt(0);
    const uint64_t version = line.At(0).version;
    form.btnFlipRight->click();
    EXPECT_EQ(line.PictureAt(0)->Width(), 3);
    // A 7 by 3 picture turned clockwise is 3 wide, and it equals TurnClockwise of the picture from
    // before.
    EXPECT_EQ(*line.PictureAt(0), imaging::TurnClockwise(before));
    EXPECT_NE(line.At(0).version, version) << "the thumbnail must be rebuilt";
    EXPECT_EQ(line.At(0).infoCaption, "3 x 7") << "the size caption follows the turn";
    form.btnFlipLeft->click();
    EXPECT_EQ(*line.PictureAt(0), before);
    // Four clockwise turns bring back the picture exactly, in the entry and as the working
    // picture.
    for (int i = 0; i < 4; ++i) form.btnFlipRight->click();
    EXPECT_EQ(*line.PictureAt(0), before);
    EXPECT_EQ(form.Picture(), before);
}

// A turn shows its thumbnail at once (made by the turn, nothing left to the
// strip's workers) without decoding the full picture; turned back, or four
// times, the strip shows exactly what it showed before.
TEST_F(ImagesPage, ATurnShowsAtOnceAndTurnedBackTheStripLooksAsBefore) {
    Add({Picture("a.jpg", 300, 100)});
    ThumbStrip& strip = *form.ThumbStrip1;
    // The first grab asks the strip for thumbnails. The loop waits on events until none are
    // pending, and the second grab captures the finished strip.
    auto shown = [&] {
        strip.viewport()->grab();
        while (strip.PendingThumbnails() > 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return strip.viewport()->grab().toImage();
    };
    const QImage before = shown();
    // The cache's held bytes are recorded, so the test can check that the turn did not load the
    // full picture.
    const size_t held = line.Cache().HeldBytes();
    form.btnFlipRight->click();
    // No thumbnail is pending right after the turn, because the turn supplies the new thumbnail
    // itself.
    EXPECT_EQ(strip.PendingThumbnails(), 0);
    const QImage right = shown();
    EXPECT_NE(right, before);
    EXPECT_EQ(line.Cache().HeldBytes(), held) << "the full picture waits until it is needed";
    form.btnFlipLeft->click();
    EXPECT_EQ(shown(), before);
    for (int i = 0; i < 4; ++i) form.btnFlipRight->click();
    EXPECT_EQ(shown(), before);
    form.btnFlipRight->click();
    // Five clockwise turns show the same strip as one turn.
    EXPECT_EQ(shown(), right);
}

TEST_F(ImagesPage, PictureCommandsNeedASelectedEntry) {
    TTextForm text;
    TCommonColorForm colour;
    TFullScreenForm full;
    // The fixture's form has no dialogs: one with them.
    FormFixture g({}, "/nonexistent/", nullptr, &text, &colour, &full);
    TSlideshowForm& w = *g.form;
    for (QPushButton* b :
         {w.bt_FullScreen, w.btnText, w.bt_ColorCorrection, w.btnFlipLeft, w.btnFlipRight})
        b->click();
    // With nothing selected, none of these buttons opens a dialog.
    EXPECT_TRUE(g.dialogs.modal.empty());
    g.dialogs.openAnswers.push_back({Picture("a.jpg", 5, 5)});
    w.btnOpenImage->click();
    w.bt_FullScreen->click();
    w.btnText->click();
    w.bt_ColorCorrection->click();
    w.ThumbStrip1DblClick();
    // Adding selects the new entry, so each command now opens its dialog; the double-click opens
    // full screen a second time.
    EXPECT_EQ(g.dialogs.modal, (std::vector<QDialog*>{&full, &text, &colour, &full}));
    // Each dialog works on the window's working picture.
    colour.FormShow();
    EXPECT_EQ(colour.PreviewPicture().Empty(), false);
    // With the selection cleared, the text command opens no dialog and the turn leaves the entry's
    // picture as it was.
    w.TimeLine().ClearSelection();
    const imaging::Picture before = *w.TimeLine().PictureAt(0);
    w.btnText->click();
    w.btnFlipRight->click();
    EXPECT_EQ(g.dialogs.modal.size(), 4u);
    EXPECT_EQ(*w.TimeLine().PictureAt(0), before);
}

TEST_F(ImagesPage, DialogsWriteTheWorkingPictureBackIntoTheSelectedEntry) {
    Add({Picture("a.jpg", 6, 6), Picture("b.jpg", 9, 4)});
    line.Select(0);
    form.ThumbStrip1ImageSelect(0);
    EXPECT_EQ(form.Picture(), *line.PictureAt(0));
    const imaging::Picture changed = test::PatternPicture(3, 2, 99);
    // ReplacePicture changes only the working picture. WriteToSelectedEntry copies it into the
    // selected entry and keeps that entry's caption.
    form.ReplacePicture(changed);
    EXPECT_NE(*line.PictureAt(0), changed) << "replacing alone leaves the entry";
    form.WriteToSelectedEntry();
    EXPECT_EQ(*line.PictureAt(0), changed);
    EXPECT_EQ(line.At(0).bottomCaption, "a.jpg");
}

TEST_F(ImagesPage, DraggingMovesTheSelectedBlockAndRenumbers) {
    std::vector<std::string> files;
    for (char c : std::string("ABCDE")) files.push_back(Picture(std::string(1, c) + ".jpg", 4, 4));
    Add(files);
    auto order = [&] {
        std::string s;
        // Builds the order as the first letter of each entry's file name, such as "ABCDE".
        for (const auto& e : line.Entries()) s += e.bottomCaption[0];
        return s;
    };
    ThumbStrip& strip = *form.ThumbStrip1;
    strip.horizontalScrollBar()->setValue(0);
    const int pitch = ThumbStrip::kPitch;
    line.SetSelection({1, 3}, 1);                  // B and D
    // The point lies 10 px into E's cell, so the marker sits at index 4.
    strip.DragOverAt(QPoint(4 * pitch + 10, 50));  // over E
    EXPECT_EQ(strip.Marker(), 4);
    strip.DropAt(QPoint(4 * pitch + 10, 50));
    strip.EndDrag();
    // B and D are moved together in front of E, which gives A C B D E. B, now at index 2, is
    // current, and the marker is cleared after EndDrag.
    EXPECT_EQ(order(), "ACBDE");
    EXPECT_EQ(line.Current(), 2);
    EXPECT_EQ(form.Picture(), *line.PictureAt(2));
    EXPECT_FALSE(strip.Marker());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(line.At(i).topCaption, "Frame " + std::to_string(i + 1));

    // The selected entry onto its right-hand neighbour stays; one further moves.
    line.Select(0);
    // Dropping A in front of its right-hand neighbour C leaves the order as it is. Dropping in
    // front of B, one cell further, gives C A B D E.
    strip.DropAt(QPoint(1 * pitch + 10, 50));
    EXPECT_EQ(order(), "ACBDE");
    strip.DropAt(QPoint(2 * pitch + 10, 50));
    EXPECT_EQ(order(), "CABDE");
}

TEST_F(ImagesPage, TheStripSelectsAtMouseUp) {
    Add({Picture("a.jpg", 4, 4), Picture("b.jpg", 5, 5), Picture("c.jpg", 6, 6)});
    ThumbStrip& strip = *form.ThumbStrip1;
    strip.horizontalScrollBar()->setValue(0);
    // The event is placed 100 px into the cell. While pressed the buttons include the left button,
    // and on release no button is held.
    auto mouse = [&](QEvent::Type type, int cell,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(cell * ThumbStrip::kPitch + 100, 100);
        QMouseEvent event(type, at, strip.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(strip.viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, 0);
    // A press alone leaves the earlier current entry, the last one added, in place.
    EXPECT_EQ(line.Current(), 2) << "a press alone selects nothing";
    mouse(QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(line.Current(), 0);
    EXPECT_EQ(form.Picture(), *line.PictureAt(0));
    // A Ctrl click adds c to the selection and makes it current and the working picture.
    mouse(QEvent::MouseButtonPress, 2, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, 2, Qt::ControlModifier);
    EXPECT_EQ(line.Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(line.Current(), 2);
    EXPECT_EQ(form.Picture(), *line.PictureAt(2));
    // The Left key moves from current entry 2 to entry 1 and selects that entry alone.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&strip, &left);
    EXPECT_EQ(line.Selected(), std::vector<int>{1});
    EXPECT_EQ(form.Picture(), *line.PictureAt(1));
}

TEST_F(ImagesPage, StripCachesOneThumbnailPerEntryAndDropsStaleOnes) {
    Add({Picture("a.jpg", 300, 100), Picture("b.jpg", 2, 2)});
    // A grab paints the strip and builds one thumbnail for each of the two entries.
    form.ThumbStrip1->viewport()->grab();
    EXPECT_EQ(form.ThumbStrip1->CachedThumbnails(), 2);
    // After adding, b at index 1 is current, so the turn changes that entry, and its old thumbnail
    // is replaced instead of added to.
    form.btnFlipRight->click();  // entry 1 changes: its thumbnail is rebuilt
    form.ThumbStrip1->viewport()->grab();
    EXPECT_EQ(form.ThumbStrip1->CachedThumbnails(), 2);
    form.btnDeleteAllImages->click();
    EXPECT_EQ(form.ThumbStrip1->CachedThumbnails(), 0);
    // Removing every entry leaves no cached thumbnails and removes the copies kept in the Sources
    // folder.
    EXPECT_TRUE(std::filesystem::is_empty(form.WorkFolder() + "Sources"))
        << "the copies of removed files go with them";
}

}  // namespace
}  // namespace qv::editor
