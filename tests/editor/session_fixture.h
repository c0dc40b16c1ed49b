#pragma once
// A shown main window with a private work root and the user's steps as
// scripted dialogs: add pictures and songs, save, open.
#include <QListWidget>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"

namespace qv::editor::test {

struct Session : ::testing::Test {
    explicit Session(std::string programFolder = "/nonexistent/")
        : f({}, std::move(programFolder)), form(*f.form) {
        std::filesystem::create_directories(root / "in");
        f.Show();
    }
    std::string Picture(const std::string& name, int w = 8, int h = 6) {
        const std::string path = root / ("in/" + name);
        WritePicture(path, w, h);
        return path;
    }
    std::string Song(const std::string& name, double seconds = 1.0) {
        const std::string path = root / ("in/" + name);
        WriteSilentWave(path, seconds);
        return path;
    }
    void AddPictures(std::vector<std::string> files) {
        f.dialogs.openAnswers.push_back(std::move(files));
        form.btnOpenImage->click();
    }
    void AddSongs(std::vector<std::string> files) {
        f.dialogs.openAnswers.push_back(std::move(files));
        form.AddSongsBtn->click();
    }
    void Save(const std::string& path) {
        f.dialogs.saveAnswers.push_back(path);
        form.bt_SaveSlideshow->click();
    }
    void Open(const std::string& path) {
        f.dialogs.openAnswers.push_back({path});
        form.bt_OpenSlideshow->click();
    }
    std::vector<std::string> BottomCaptions() const { return form.TimeLine().BottomCaptions(); }

    TempRoot root;  // before the window: the window claims its work folder at once
    FormFixture f;
    TSlideshowForm& form;
};

}  // namespace qv::editor::test
