// The modified mark in the title and the question before unsaved work is
// cleared, replaced or closed.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

#include "common/package.h"
#include "editor/core/document_state.h"
#include "editor/thumb_strip.h"
#include "tests/editor/session_fixture.h"

namespace qv::editor {
namespace {

namespace fs = std::filesystem;
using test::Session;

std::string Title(const TSlideshowForm& form) {
    return form.windowTitle().toStdString();
}

// Each test gets a shown window with a fresh work root and scripted dialogs from Session.
struct UnsavedChanges : Session {};

TEST_F(UnsavedChanges, TitleFollowsChangesSavesAndOpens) {
    EXPECT_EQ(Title(form), ProgramTitle());
    EXPECT_FALSE(form.Modified());
    AddPictures({Picture("a.jpg"), Picture("b.jpg")});
    // Until its first save, a changed slideshow is called Untitled, and a star in front of the
    // name marks unsaved changes.
    EXPECT_EQ(Title(form), "*Untitled - " + ProgramTitle());

    const std::string file = root / "show.qv2";
    Save(file);
    EXPECT_EQ(Title(form), "show.qv2 - " + ProgramTitle());
    EXPECT_EQ(form.Panel5->text().toStdString(), "Slideshow saved to " + file);

    // A change undone by hand is no change; selections and previews are none.
    form.spnViewSlide->setValue(3);
    EXPECT_EQ(Title(form), "*show.qv2 - " + ProgramTitle());
    form.spnViewSlide->setValue(2);
    EXPECT_EQ(Title(form), "show.qv2 - " + ProgramTitle());
    // Turning right and then left gives back the saved picture, and the star goes, so Modified
    // compares the content with what was saved.
    form.btnFlipRight->click();
    EXPECT_TRUE(form.Modified());
    form.btnFlipLeft->click();
    EXPECT_EQ(Title(form), "show.qv2 - " + ProgramTitle());
    // Choosing a browser effect, selecting a thumbnail and ten seconds of previews must leave the
    // slideshow unmodified.
    form.ListBox1->setCurrentRow(40);
    form.ThumbStrip1ImageSelect(1);
    f.host.Advance(10000);
    EXPECT_FALSE(form.Modified());

    // Every kind of change marks the slideshow; a save clears the mark.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"turn", [&] { form.btnFlipRight->click(); }},
        {"move",
         [&] {
             // Selecting the second picture, scrolling the strip to its start and dropping near
             // its left edge moves that picture to the front.
             form.TimeLine().Select(1);
             form.ThumbStrip1->horizontalScrollBar()->setValue(0);
             form.ThumbStrip1->DropAt(QPoint(10, 10));
             form.ThumbStrip1->EndDrag();
         }},
        {"remove", [&] { form.btnDeleteImage->click(); }},
        {"add pictures", [&] { AddPictures({Picture("c.jpg")}); }},
        {"add effect",
         [&] {
             form.ListBox1->setCurrentRow(5);
             form.EffectButton1->click();
         }},
        {"remove effects", [&] { form.EffectButton3->click(); }},
        {"add song", [&] { AddSongs({Song("s.wav")}); }},
        {"remove songs", [&] { form.DeleteAllSongsBtn->click(); }},
        {"duration", [&] { form.spnDuration->setValue(1500); }},
        {"colour",
         [&] {
             f.dialogs.colours.push_back(0x00ff00);
             form.btnBackColor->click();
         }},
        {"random", [&] { form.CheckBox3->setChecked(true); }},
        {"replay", [&] { form.CheckBox4->setChecked(true); }},
        {"volume", [&] { form.VolumeBar->setValue(90); }},
    };
    // Each change starts from a saved state, since every pass ends with Save. Some entries need
    // the ones before them: removing effects follows adding one, and removing songs follows adding
    // a song, so each still has something to change.
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(form.Modified()) << what;
        EXPECT_EQ(Title(form), "*show.qv2 - " + ProgramTitle()) << what;
        Save(file);
        EXPECT_FALSE(form.Modified()) << what;
    }

    // What is opened is unchanged, under its own name.
    form.bt_NewSlideshow->click();
    EXPECT_EQ(Title(form), ProgramTitle());
    Open(file);
    EXPECT_EQ(Title(form), "show.qv2 - " + ProgramTitle());
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(f.dialogs.saveChangesAsked, 0) << "nothing unsaved: nothing asked";
}

// other.qv2 is saved first so that Open and the drop have a real package to load. The unsaved
// two-picture show that follows is what each cancelled command must leave exactly as it was.
TEST_F(UnsavedChanges, ClearOpenDropAndCloseAskAndCancelKeepsEverything) {
    const std::string other = root / "other.qv2";
    AddPictures({Picture("x.jpg")});
    Save(other);
    form.bt_NewSlideshow->click();
    AddPictures({Picture("a.jpg"), Picture("b.jpg")});
    const std::vector<std::string> before = BottomCaptions();

    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Clear All", [&] { form.bt_NewSlideshow->click(); }},
        {"Open", [&] { form.bt_OpenSlideshow->click(); }},
        {"drop", [&] { form.AddDroppedFiles({other}); }},
        {"close", [&] { form.close(); }},
    };
    for (const auto& [what, command] : commands) {
        const int asked = f.dialogs.saveChangesAsked;
        f.dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::kCancel);
        command();
        EXPECT_EQ(f.dialogs.saveChangesAsked, asked + 1) << what;
        EXPECT_EQ(BottomCaptions(), before) << what;
        EXPECT_TRUE(form.isVisible()) << what;
        EXPECT_TRUE(form.Modified()) << what;
        // A hidden progress bar shows that no loading began after the Cancel.
        EXPECT_TRUE(form.ProgressBar2->isHidden()) << what;
    }
    // Cancel stops Open before its file dialog, so only the two picture dialogs and the one save
    // dialog were shown.
    EXPECT_EQ(f.dialogs.asked.size(), 3u) << "two picture dialogs and a save; no open dialog";
    EXPECT_TRUE(f.host.messages.empty());
}

TEST_F(UnsavedChanges, SaveFromThePromptSavesFirstAndStopsWhenTheSaveDoesNot) {
    AddPictures({Picture("a.jpg")});
    const std::string file = root / "kept.qv2";

    // Save, but the save dialog is cancelled: nothing is cleared.
    f.dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::kSave);
    form.bt_NewSlideshow->click();
    EXPECT_EQ(form.PictureCount(), 1);

    // Save into a folder that does not exist: the error shows, nothing goes.
    f.dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::kSave);
    // The save dialog answers with a path inside a folder that does not exist, so the save fails,
    // one message shows, and the close is abandoned.
    f.dialogs.saveAnswers.push_back(root / "missing/x.qv2");
    form.close();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(form.PictureCount(), 1);

    // Save that works: the package holds the picture, then Clear All goes on.
    f.dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::kSave);
    f.dialogs.saveAnswers.push_back(file);
    form.bt_NewSlideshow->click();
    EXPECT_EQ(form.PictureCount(), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(Title(form), ProgramTitle());

    // Discard: gone without a file.
    AddPictures({Picture("b.jpg")});
    f.dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::kDiscard);
    Open(file);
    // The opened package shows its single picture under the name "1_Image.jpg", not a.jpg.
    EXPECT_EQ(BottomCaptions(), std::vector<std::string>{"1_Image.jpg"});
    EXPECT_EQ(Title(form), "kept.qv2 - " + ProgramTitle());

    // Nothing unsaved: the window closes without a question.
    const int asked = f.dialogs.saveChangesAsked;
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(f.dialogs.saveChangesAsked, asked);
}

// Songs alone mark the slideshow as modified, but Clear All asks nothing when the time line is
// empty and still empties the play list.
TEST_F(UnsavedChanges, AnEmptyTimeLineHasNothingToAskAbout) {
    AddSongs({Song("s.wav")});
    EXPECT_TRUE(form.Modified());
    form.bt_NewSlideshow->click();
    EXPECT_EQ(f.dialogs.saveChangesAsked, 0);
    EXPECT_EQ(form.ListBox3->count(), 0);
}

}  // namespace
}  // namespace qv::editor
