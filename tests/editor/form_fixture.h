#pragma once
// A main window on the offscreen platform with a fake clock, a silent sound
// output and scripted dialogs.
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "editor/editor_dialogs.h"
#include "editor/slideshow_unit.h"
#include "platform/audio/output.h"
#include "platform/host/fake_host.h"
#include "tests/editor/editor_files.h"

namespace qv::editor::test {

// The application object lives until the end of the test program's run and
// goes before the program's exit: Qt's own globals (the input devices that
// key events register) are gone by the time static objects are destroyed.
class AppEnvironment final : public ::testing::Environment {
  public:
    QApplication& Get() {
        static int argc = 1;
        static char name[] = "test_editor_form";
        static char* argv[] = {name, nullptr};
        if (!app_) app_ = std::make_unique<QApplication>(argc, argv);
        return *app_;
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

inline QApplication& App() {
    // gtest owns registered environments and tears them down after the tests.
    static AppEnvironment* environment = static_cast<AppEnvironment*>(
        ::testing::AddGlobalTestEnvironment(std::make_unique<AppEnvironment>().release()));
    return environment->Get();
}

struct ScriptedDialogs : EditorDialogs {
    std::deque<std::optional<int32_t>> colours;  // answers of the colour dialog
    std::vector<int32_t> colourAsked;            // the colour each one opened with
    std::vector<std::pair<std::string, std::string>> warnings;
    std::vector<QDialog*> modal;
    std::deque<std::vector<std::string>> openAnswers;  // files picked in open dialogs
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<int> saveFilters;         // the filter chosen with each save answer (0 when none)
    std::vector<FileDialogSetup> asked;  // every file dialog, in order
    // Answers to "Save changes to the slideshow?"; Discard once they run out.
    std::deque<SaveChangesAnswer> saveChangesAnswers;
    int saveChangesAsked = 0;

    std::optional<int32_t> ChooseColor(int32_t current) override {
        colourAsked.push_back(current);
        if (colours.empty()) return std::nullopt;
        auto answer = colours.front();
        colours.pop_front();
        return answer;
    }
    std::vector<std::string> OpenFiles(const FileDialogSetup& setup) override {
        asked.push_back(setup);
        if (openAnswers.empty()) return {};
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> SaveFile(const FileDialogSetup& setup) override {
        asked.push_back(setup);
        if (saveAnswers.empty()) return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<SavedFile> SaveFileWithFilter(const FileDialogSetup& setup) override {
        std::optional<std::string> path = SaveFile(setup);
        int filter = 0;
        if (!saveFilters.empty()) {
            filter = saveFilters.front();
            saveFilters.pop_front();
        }
        if (!path) return std::nullopt;
        return SavedFile{*path, filter};
    }
    void ShowWarning(const std::string& title, const std::string& text) override {
        warnings.emplace_back(title, text);
    }
    SaveChangesAnswer AskSaveChanges() override {
        ++saveChangesAsked;
        if (saveChangesAnswers.empty()) return SaveChangesAnswer::kDiscard;
        const SaveChangesAnswer answer = saveChangesAnswers.front();
        saveChangesAnswers.pop_front();
        return answer;
    }
    // Answers to modal windows, in turn (one may set controls and accept);
    // once they run out a modal window is left as it is (not accepted).
    std::deque<std::function<void(QDialog&)>> modalAnswers;
    void ShowModal(QDialog& dialog) override {
        modal.push_back(&dialog);
        if (modalAnswers.empty()) return;
        const auto answer = std::move(modalAnswers.front());
        modalAnswers.pop_front();
        answer(dialog);
    }
};

struct FormFixture {
    explicit FormFixture(std::vector<std::string> arguments = {},
                         std::string programFolder = "/nonexistent/", TAboutBox* about = nullptr,
                         TTextForm* textForm = nullptr, TCommonColorForm* colorForm = nullptr,
                         TFullScreenForm* fullScreenForm = nullptr) {
        App();
        // The window claims its work folder at once: never the user's own.
        if (!std::getenv("QUORVANE_ROOT")) privateRoot = std::make_unique<TempRoot>();
        form = std::make_unique<TSlideshowForm>(
            FormServices{host, dialogs, *output, about, std::move(arguments), "/opt/q/Quorvane",
                         std::move(programFolder), textForm, colorForm, fullScreenForm,
                         [this](const std::string& file) { openedInOwnWindow.push_back(file); }});
    }
    void Show() {
        form->show();
        QApplication::processEvents();
    }
    std::unique_ptr<TempRoot> privateRoot;  // when the test has no root of its own
    std::vector<std::string> openedInOwnWindow;  // packages handed to editors of their own
    host::FakeHost host;
    ScriptedDialogs dialogs;
    std::unique_ptr<audio::Output> output =
        audio::OpenSilentOutput([this] { return host.TickCount(); });
    std::unique_ptr<TSlideshowForm> form;
};

}  // namespace qv::editor::test
