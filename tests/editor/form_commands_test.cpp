// What a newcomer meets in the main window: dragging in the strip, turned
// pictures, status after failures, commands on an empty time line, the
// keyboard, shortened effect names, refused songs and a second window.
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "editor/busy_loop.h"
#include "editor/core/command_texts.h"
#include "editor/core/song_admission.h"
#include "editor/effect_entry_delegate.h"
#include "editor/form_dialogs.h"
#include "editor/picture_view_widget.h"
#include "editor/thumb_strip.h"
#include "tests/editor/session_fixture.h"

namespace qv::editor {
namespace {

using test::Session;

// Adds helpers for pointer positions, window activation and the play list on top of Session, which
// supplies the form, the fixture f, the root folder and the adding helpers used below.
struct FormCommands : Session {
    // The middle of entry `index`'s cell in the strip's viewport.
    QPoint Cell(int index) const {
        // The x value is worked out in content coordinates and then shifted by the scroll position
        // into viewport coordinates. For example, with the scroll bar at 0, entry 2 maps to 2 *
        // kPitch + kCell / 2. The y value is half a cell, which puts every point on the single
        // row.
        return QPoint(index * ThumbStrip::kPitch + ThumbStrip::kCell / 2 -
                          form.ThumbStrip1->horizontalScrollBar()->value(),
                      ThumbStrip::kCell / 2);
    }
    // Window-level shortcuts such as Ctrl+O and F5 only reach an active window. processEvents
    // delivers the activation before the next key click arrives.
    void Activate() {
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    // Returns the play list rows in order; each row holds the full path of its song, as in root /
    // "in/s1.wav".
    std::vector<std::string> Songs() const {
        std::vector<std::string> songs;
        for (int i = 0; i < form.ListBox3->count(); ++i)
            songs.push_back(form.ListBox3->item(i)->text().toStdString());
        return songs;
    }
};

TEST_F(FormCommands, ADragMovesThePictureUnderThePointer) {
    AddPictures({Picture("a.jpg"), Picture("b.jpg"), Picture("c.jpg"), Picture("d.jpg")});
    QWidget* viewport = form.ThumbStrip1->viewport();
    // The scroll bar is set to 0 so the positions from Cell land on the first entries.
    form.ThumbStrip1->horizontalScrollBar()->setValue(0);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Cell(0));
    ASSERT_EQ(form.TimeLine().Selected(), std::vector<int>{0});

    // Press on c (not selected) and drag it in front of a: c moves, not a.
    QTest::mousePress(viewport, Qt::LeftButton, {}, Cell(2));
    // Pressing on c, moving 30 px and releasing selects c and shows it as the working picture. The
    // move itself is then completed through DropAt and EndDrag.
    QTest::mouseMove(viewport, Cell(2) + QPoint(30, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Cell(2) + QPoint(30, 0));
    EXPECT_EQ(form.TimeLine().Selected(), std::vector<int>{2}) << "the selection follows the drag";
    EXPECT_EQ(form.Picture(), *form.TimeLine().PictureAt(2));
    // This point lies 10 px inside entry 0's cell, so the dragged entry is placed in front of a.
    form.ThumbStrip1->DropAt(Cell(0) - QPoint(ThumbStrip::kCell / 2 - 10, 0));
    form.ThumbStrip1->EndDrag();
    // The order becomes c, a, b, d, and the top captions are renumbered, so c now reads "Frame 1".
    EXPECT_EQ(BottomCaptions(), (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(form.TimeLine().At(0).topCaption, "Frame 1");

    // A press on a selected entry carries the whole selection.
    form.TimeLine().SetSelection({1, 3}, 1);
    // The press lands on d, which is already selected, so both a and d are dragged together.
    EXPECT_TRUE(form.ThumbStrip1->BeginDragAt(Cell(3)));
    EXPECT_EQ(form.TimeLine().Selected(), (std::vector<int>{1, 3}));
    form.ThumbStrip1->DropAt(Cell(0) - QPoint(ThumbStrip::kCell / 2 - 10, 0));
    form.ThumbStrip1->EndDrag();
    // Dropping a and d in front of c gives a, d, c, b.
    EXPECT_EQ(BottomCaptions(), (std::vector<std::string>{"a.jpg", "d.jpg", "c.jpg", "b.jpg"}));
    // Between the cells there is nothing to drag.
    EXPECT_FALSE(form.ThumbStrip1->BeginDragAt(Cell(0) + QPoint(ThumbStrip::kCell / 2 + 2, 0)));
}

// A turn swaps the width and height in the size caption, and turning back restores them.
TEST_F(FormCommands, TheSizeCaptionFollowsATurn) {
    AddPictures({Picture("wide.jpg", 40, 20)});
    EXPECT_EQ(form.TimeLine().At(0).infoCaption, "40 x 20");
    form.btnFlipRight->click();
    EXPECT_EQ(form.TimeLine().At(0).infoCaption, "20 x 40");
    form.btnFlipLeft->click();
    EXPECT_EQ(form.TimeLine().At(0).infoCaption, "40 x 20");
}

TEST_F(FormCommands, AFailedCommandLeavesTheStatusLineAsItFoundIt) {
    AddPictures({Picture("a.jpg")});
    const std::string saved = root / "ok.qv2";
    Save(saved);
    // SavedStatus gives the text a successful save leaves in Panel5; this text is the baseline for
    // the failures below.
    const QString before = QString::fromStdString(SavedStatus(saved));
    ASSERT_EQ(form.Panel5->text(), before);

    Save(root / "missing/folder/x.qv2");  // cannot be written
    // The failed save reports through a single host message and does not overwrite the status
    // line.
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(form.Panel5->text(), before);
    // The progress bar and Panel3 are hidden again after the failure.
    EXPECT_TRUE(form.ProgressBar2->isHidden());
    EXPECT_TRUE(form.Panel3->isHidden());

    // A path is queued for the export's save dialog, so the export goes past the dialog before it
    // fails.
    f.dialogs.saveAnswers.push_back(root / "show");
    form.bt_CreateExe->click();  // no stub beside the editor
    ASSERT_EQ(f.host.messages.size(), 2u);
    EXPECT_EQ(f.host.messages[1], "Not find Unpacker.exe");
    EXPECT_EQ(form.Panel5->text(), before);
    EXPECT_TRUE(form.ProgressBar2->isHidden());
}

// With no pictures, each command writes its own reason to Panel5 and opens no dialog, starts no
// run, and shows no message.
TEST_F(FormCommands, CommandsOnAnEmptyTimeLineSayWhy) {
    const std::vector<std::pair<QToolButton*, const char*>> commands = {
        {form.bt_RunSlideshow, kNothingToRun},
        {form.bt_SaveSlideshow, kNothingToSave},
        {form.bt_CreateExe, kNothingToExport},
    };
    for (const auto& [button, text] : commands) {
        // Panel5 is cleared before each click, so the text checked comes from that click alone.
        form.Panel5->clear();
        button->click();
        EXPECT_EQ(form.Panel5->text().toStdString(), text);
    }
    EXPECT_TRUE(f.dialogs.asked.empty());
    EXPECT_FALSE(form.Run().Running());
    EXPECT_TRUE(f.host.messages.empty());
}

// Each tooltip names the command's shortcut, and the keys below are then checked against those
// shortcuts.
TEST_F(FormCommands, KeyboardCommandsAndTheirToolTips) {
    const std::vector<std::pair<QWidget*, const char*>> tips = {
        {form.bt_OpenSlideshow, "Open Slideshow (Ctrl+O)"},
        {form.bt_SaveSlideshow, "Save Slideshow (Ctrl+S)"},
        {form.bt_Help, "Help (F1)"},
        {form.bt_RunSlideshow, "Run Slideshow (F5)"},
        {form.btnDeleteImage, "Remove Selected Image from Slideshow (Del)"},
        {form.DeleteSongsBtn, "Remove Song (Del)"},
    };
    for (const auto& [control, tip] : tips) EXPECT_EQ(control->toolTip().toStdString(), tip);

    AddPictures({Picture("a.jpg"), Picture("b.jpg"), Picture("c.jpg")});
    AddSongs({Song("s1.wav"), Song("s2.wav")});
    Activate();
    ASSERT_TRUE(form.isActiveWindow());

    // Ctrl+O opens the open dialog, recognised by its filter. The scripted dialog answers with no
    // files, so nothing is opened.
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_FALSE(f.dialogs.asked.empty());
    EXPECT_EQ(f.dialogs.asked.back().filter, kOpenShDialog.filter);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.dialogs.asked.back().filter, kSaveShDialog.filter);

    // On the strip: Ctrl+A selects every picture, Delete removes the selection.
    form.PageControl1->setCurrentIndex(0);
    form.ThumbStrip1->setFocus();
    form.TimeLine().Select(1);
    QTest::keyClick(form.ThumbStrip1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form.TimeLine().Selected(), (std::vector<int>{0, 1, 2}));
    // Only b is selected again before Delete, so just b is removed, leaving a and c.
    form.TimeLine().Select(1);
    QTest::keyClick(form.ThumbStrip1, Qt::Key_Delete);
    EXPECT_EQ(BottomCaptions(), (std::vector<std::string>{"a.jpg", "c.jpg"}));

    // On the play list Delete removes the selected song only.
    form.PageControl1->setCurrentIndex(1);
    form.ListBox3->setFocus();
    form.ListBox3->setCurrentRow(1);
    QTest::keyClick(form.ListBox3, Qt::Key_Delete);
    EXPECT_EQ(Songs(), std::vector<std::string>{root / "in/s1.wav"});
    EXPECT_EQ(form.PictureCount(), 2);

    // F5 runs; during the run the window's keys rest; Esc ends it.
    QTest::keyClick(&form, Qt::Key_F5);
    ASSERT_TRUE(form.Run().Running());
    const size_t asked = f.dialogs.asked.size();
    // While the slideshow runs, Ctrl+O opens no dialog, so the count of dialogs stays the same.
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.dialogs.asked.size(), asked);
    // Esc is sent to PictureView4, the view that has the keys during the run.
    QTest::keyClick(form.PictureView4, Qt::Key_Escape);
    EXPECT_FALSE(form.Run().Running());
}

TEST_F(FormCommands, EffectEntriesShowTheirWholeNameUnderThePointer) {
    // Page 2 holds the effect list. processEvents lets the list lay itself out, so the viewport
    // width used below is its real width.
    form.PageControl1->setCurrentIndex(2);
    QApplication::processEvents();
    QListWidget* list = form.ListBox1;
    for (int row = 0; row < list->count(); ++row)
        ASSERT_EQ(list->item(row)->toolTip(), list->item(row)->text());

    // Row indices start at 0 and the shown numbers start at 1, so row 126 reads "127.".
    QListWidgetItem* item = list->item(126);
    EXPECT_EQ(item->text(), "127. Crisscross Wipe from Left Right and Top");
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A ToolTip help event at the item's centre, sent to the viewport, makes the list show the
    // item's tooltip. QToolTip::text reads it back, and hideText stops the tip from carrying into
    // later tests.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), item->text());
    QToolTip::hideText();

    // The families that used to read alike: shortened, within the row, and
    // each different from the entry above it.
    const int width = list->viewport()->width() - 8;
    // Checks three runs of six rows each: rows 118 to 123, 126 to 131 and 154 to 159.
    for (int first : {118, 126, 154}) {
        QString above;
        for (int row = first; row < first + 6; ++row) {
            const QString shown = EffectEntryDelegate::ShownText(list->model()->index(row, 0),
                                                                 list->fontMetrics(), width);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(shown), width) << shown.toStdString();
            // The text up to and including the first ". " is the entry's number, so only the
            // shortened names are compared with the row above.
            const QString name = shown.mid(shown.indexOf(". ") + 2);
            EXPECT_NE(name, above) << shown.toStdString();
            above = name;
        }
    }
    // Row 126's full name is wider than this width, so its shown text must differ from the full
    // text.
    EXPECT_NE(
        EffectEntryDelegate::ShownText(list->model()->index(126, 0), list->fontMetrics(), width),
        list->item(126)->text())
        << "the row is too narrow for the whole name";
}

TEST_F(FormCommands, SongsThatCannotBePlayedAreRefusedWithOneMessage) {
    const std::string good = Song("good.wav");
    const std::string text = root / "in/notes.mp3";
    // A text file with a song's extension, and a .wav file cut off after a few bytes, neither of
    // which can be played.
    std::ofstream(text) << "not a song";
    const std::string cut = root / "in/cut.wav";
    std::ofstream(cut) << "RIFF\x10\0\0\0WAVE";
    AddSongs({good, text, cut});
    // Only good.wav is added. The two refused files share one message, listed in the order they
    // were given.
    EXPECT_EQ(Songs(), std::vector<std::string>{good});
    EXPECT_EQ(f.host.messages, std::vector<std::string>{RefusedSongsMessage({text, cut})});

    f.host.messages.clear();
    const std::string other = Song("other.wav");
    // Dropped files pass the same check. The message lists the refused files in the order they
    // were dropped, cut.wav before notes.mp3.
    form.AddDroppedFiles({cut, other, text});
    EXPECT_EQ(Songs(), (std::vector<std::string>{good, other}));
    EXPECT_EQ(f.host.messages, std::vector<std::string>{RefusedSongsMessage({cut, text})});

    // Nothing refused: no message.
    f.host.messages.clear();
    AddSongs({Song("third.wav")});
    EXPECT_TRUE(f.host.messages.empty());
}

// Both fixtures are alive at once, so the second window opens while the first is still open.
TEST(SecondWindow, OpensOffsetFromTheFirst) {
    test::TempRoot root;
    test::FormFixture first;
    test::FormFixture second;
    // Each window gets a work folder of its own, and the second opens 32 px right and 32 px below
    // the first.
    EXPECT_NE(first.form->WorkFolder(), second.form->WorkFolder());
    EXPECT_EQ(second.form->pos() - first.form->pos(), QPoint(32, 32));
}

// Work that lasts shows the busy pointer until it ends (a quick one never
// does); during a run the pointer stays hidden.
TEST_F(FormCommands, LongWorkShowsTheBusyPointerUntilItEnds) {
    // seen is atomic because the waiting work reads it on another thread while the event-loop
    // callback sets it.
    std::atomic<bool> seen{false};
    // The 10 s limit ends the wait if the busy pointer never appears, so the test fails instead of
    // hanging.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    RunOffEventLoop(
        [&] {
            while (!seen && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::BusyCursor) seen = true;
        });
    // Once the work has ended, no override cursor is left on the stack.
    EXPECT_TRUE(seen);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A blank pointer is pushed, as during a run. Work of 400 ms must leave it on top instead of
    // replacing it with the busy pointer.
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    RunOffEventLoop([] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }, [] {
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    });
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace
}  // namespace qv::editor
