/*
 * Tests the editor's document bookkeeping and song admission. DocumentState keeps the content and
 * path given to MarkClean, then judges any later DocumentContent against that snapshot for the
 * modified mark, the save question and the window title. ProceedsAfter decides whether a command
 * goes on once the save-changes question is answered. AdmitSongs splits song paths with a probe,
 * and RefusedSongsMessage words the refusal.
 */
#include "editor/core/document_state.h"

#include <gtest/gtest.h>

#include "editor/core/song_admission.h"
#include "quorvane_version.h"

namespace qv::editor {
namespace {

// Reference content that every comparison starts from. Each change in the first test is applied to
// a fresh copy, so the copy differs from the clean snapshot in exactly one field.
DocumentContent Show() {
    DocumentContent c;
    c.pictures = {1, 2, 3};
    c.effects = {"1. Cross Fade"};
    return c;
}

TEST(DocumentStateTest, EveryPartOfTheContentCountsAndOnlyTheDifferenceMatters) {
    DocumentState state;
    // MarkClean must come first, because Modified, AsksToSave and WindowTitle are all judged
    // against the content and path stored here. The title uses only the file name from the path.
    state.MarkClean(Show(), "/home/u/Holiday.qv2");
    EXPECT_FALSE(state.Modified(Show()));

    // Each entry pairs a label, which is streamed into failure output, with a captureless lambda
    // that alters one field; captureless lambdas convert to the plain function pointer type.
    // Swapping pictures 0 and 2 keeps the same set in a different order, so order is part of the
    // comparison.
    const std::vector<std::pair<const char*, void (*)(DocumentContent&)>> changes = {
        {"picture added", [](DocumentContent& c) { c.pictures.push_back(4); }},
        {"pictures moved", [](DocumentContent& c) { std::swap(c.pictures[0], c.pictures[2]); }},
        {"picture turned", [](DocumentContent& c) { c.pictures[1] = 9; }},
        {"effect added", [](DocumentContent& c) { c.effects.push_back("2. Fade Out"); }},
        {"song added", [](DocumentContent& c) { c.songs.push_back("/a.wav"); }},
        {"view time", [](DocumentContent& c) { c.preferences.viewTime = 3; }},
        {"duration", [](DocumentContent& c) { c.preferences.duration = 990; }},
        {"colour", [](DocumentContent& c) { c.preferences.background = 255; }},
        {"random", [](DocumentContent& c) { c.preferences.randomEffect = true; }},
        {"replay", [](DocumentContent& c) { c.preferences.replay = true; }},
        {"volume", [](DocumentContent& c) { c.preferences.volume = 21; }},
    };
    for (const auto& [what, change] : changes) {
        DocumentContent now = Show();
        change(now);
        EXPECT_TRUE(state.Modified(now)) << what;
        EXPECT_TRUE(state.AsksToSave(now)) << what;
        // The leading asterisk is the unsaved mark. The rest is the file name, a dash and the
        // program name, with QV_VERSION joined to it by string-literal concatenation.
        EXPECT_EQ(state.WindowTitle(now), "*Holiday.qv2 - Quorvane " QV_VERSION) << what;
    }
    // Content equal to the snapshot loses the mark, so a change followed by its undo counts as
    // unmodified.
    EXPECT_EQ(state.WindowTitle(Show()), "Holiday.qv2 - Quorvane " QV_VERSION);

    // Without pictures nothing can be saved, so nothing is asked; the mark
    // still shows.
    DocumentContent empty;
    empty.songs = {"/a.wav"};
    EXPECT_TRUE(state.Modified(empty));
    EXPECT_FALSE(state.AsksToSave(empty));
}

TEST(DocumentStateTest, TitleOfANewSlideshow) {
    DocumentState state;
    // With an empty path, the unmodified title is ProgramTitle alone and the modified one names
    // the document Untitled.
    state.MarkClean(DocumentContent{}, "");
    EXPECT_EQ(ProgramTitle(), "Quorvane " QV_VERSION);
    EXPECT_EQ(state.WindowTitle(DocumentContent{}), ProgramTitle());
    EXPECT_EQ(state.WindowTitle(Show()), "*Untitled - " + ProgramTitle());
}

TEST(DocumentStateTest, TheCommandGoesOnAfterDiscardOrACompleteSave) {
    struct Case {
        SaveChangesAnswer answer;
        bool nothingUnsaved, proceeds;
    };
    // nothingUnsaved tells whether saving really completed. kDiscard goes on, kSave goes on only
    // when that is true, and kCancel stops either way.
    for (const Case& c : {Case{SaveChangesAnswer::kDiscard, false, true},
                          Case{SaveChangesAnswer::kSave, true, true},
                          Case{SaveChangesAnswer::kSave, false, false},  // save dialog cancelled
                          Case{SaveChangesAnswer::kCancel, false, false},
                          Case{SaveChangesAnswer::kCancel, true, false}})
        EXPECT_EQ(ProceedsAfter(c.answer, c.nothingUnsaved), c.proceeds)
            << static_cast<int>(c.answer) << " " << c.nothingUnsaved;
}

TEST(SongAdmissionTest, UnreadableSongsAreRefusedInOrderAndNamedInOneMessage) {
    // Probe used by the test: any path containing "bad" yields no length, all others 1000.
    const auto probe = [](const std::string& path) -> std::optional<uint32_t> {
        if (path.find("bad") != std::string::npos) return std::nullopt;
        return 1000;
    };
    // Accepted and refused paths each keep their input order.
    const SongAdmission a = AdmitSongs({"/a.wav", "/bad1.mp3", "/b.mp3", "/bad2.wav"}, probe);
    EXPECT_EQ(a.accepted, (std::vector<std::string>{"/a.wav", "/b.mp3"}));
    EXPECT_EQ(a.refused, (std::vector<std::string>{"/bad1.mp3", "/bad2.wav"}));
    // The wording is plural for several paths and singular for one, and the paths follow a blank
    // line, one per line.
    EXPECT_EQ(RefusedSongsMessage(a.refused),
              "These files cannot be played as songs and were not added:\n\n/bad1.mp3\n/bad2.wav");
    EXPECT_EQ(RefusedSongsMessage({"/x.wav"}),
              "This file cannot be played as a song and was not added:\n\n/x.wav");
    // No input gives no accepted songs.
    EXPECT_TRUE(AdmitSongs({}, probe).accepted.empty());
}

}  // namespace
}  // namespace qv::editor
