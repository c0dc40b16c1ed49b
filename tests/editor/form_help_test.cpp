/*
 * Checks the help panel, the About box, the Help command and file association, each test building
 * its own FormFixture with its scripted dialogs and fake host. The panel tests send bare Enter and
 * Leave events straight to named controls and compare the panel's plain text with PlainHelpText of
 * the expected text. The About and Help tests pass in their own opener or program folder and read
 * back what was opened or warned. PATH and the XDG folders are pointed into temporary folders, so
 * which helper programs exist is fixed by each test.
 */
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

#include "editor/core/command_texts.h"
#include "editor/core/help_texts.h"
#include "editor/dialogs/about.h"
#include "editor/help_view.h"
#include "quorvane_version.h"
#include "tests/editor/form_fixture.h"
#include "tests/shell/temp_folder.h"

namespace qv::editor {
namespace {

using test::FormFixture;

// Reads the panel as plain text, the same form PlainHelpText produces, so the two can be compared
// directly.
std::string Shown(TSlideshowForm& form) {
    return form.HelpView->toPlainText().toStdString();
}

// The panel renders each new-line run as a paragraph.
std::string Expected(const HelpText& text) {
    return PlainHelpText(text);
}

// Builds an event with no position and delivers it at once to the widget, so hover tests need no
// real pointer movement.
void Send(QWidget* widget, QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

// The panel starts on the default text, switches to a control's text on Enter, and falls back to
// the default on Leave.
TEST(FormHelpTest, EnterShowsTheControlsTextAndLeaveTheDefault) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    EXPECT_EQ(Shown(form), Expected(DefaultHelpText()));

    // From one button straight onto another: default text, then the second's.
    Send(form.bt_Help, QEvent::Enter);
    EXPECT_EQ(Shown(form), Expected(*ControlHelpText("bt_Help")));
    Send(form.bt_Help, QEvent::Leave);
    EXPECT_EQ(Shown(form), Expected(DefaultHelpText()));
    Send(form.bt_Exit, QEvent::Enter);
    // The literal spells out the exact result: each blank paragraph is a lone space, and the
    // trailing spaces of the runs are kept.
    EXPECT_EQ(Shown(form),
              "Exit\n \nClick this button to exit program. \n \nAll not saved data will be lost!");

    // Controls without a text leave the panel as it is.
    Send(form.ListBox3, QEvent::Enter);
    // ListBox3 has no text of its own, so its Enter leaves bt_Exit's text in place rather than
    // returning to the default.
    EXPECT_EQ(Shown(form), Expected(*ControlHelpText("bt_Exit")));
}

// Walks every name that has a help text and finds it by object name, so each name must match a
// child widget's objectName or the ASSERT fails.
TEST(FormHelpTest, EveryControlWithATextIsWatched) {
    FormFixture f;
    f.Show();
    TSlideshowForm& form = *f.form;
    // Each control gets Enter then Leave, so every control's hover is checked starting from the
    // default text.
    for (const std::string& name : ComponentsWithHelp()) {
        QWidget* control = form.findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        Send(control, QEvent::Enter);
        EXPECT_EQ(Shown(form), Expected(*ControlHelpText(name))) << name;
        Send(control, QEvent::Leave);
        EXPECT_EQ(Shown(form), Expected(DefaultHelpText())) << name;
    }
}

TEST(FormHelpTest, AboutBoxShowsTheBuildsVersionAndLinksOnlyToAReadMeThatExists) {
    std::vector<std::string> opened;
    test::App();
    // The opener callback only records the URL it is given, so the test sees which read-me the
    // link would open without launching anything.
    TAboutBox about(nullptr, [&](const std::string& url) { opened.push_back(url); });
    // The About box is passed as the fixture's third argument, and the About button hands that
    // same object to ShowModal.
    FormFixture f({}, "/nonexistent/", &about);
    f.form->bt_About->click();
    ASSERT_EQ(f.dialogs.modal.size(), 1u);
    EXPECT_EQ(f.dialogs.modal[0], &about);

    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(352, 200));
    EXPECT_TRUE(about.OKButton()->isDefault());
    auto* version = about.findChild<QLabel*>("Version");
    ASSERT_NE(version, nullptr);
    // The version label and the main window title both carry QV_VERSION.
    EXPECT_EQ(version->text().toStdString(), std::string("Version ") + QV_VERSION);
    EXPECT_EQ(f.form->windowTitle().toStdString(), std::string("Quorvane ") + QV_VERSION);

    // No read-me: no link, and a click on where it was opens nothing.
    about.SetReadme("/nonexistent/README.md");
    // isVisibleTo is used because the box itself is never shown; it reports whether the link would
    // be visible once the box is shown.
    EXPECT_FALSE(about.LinkLabel()->isVisibleTo(&about));
    about.LinkLabelClick();
    EXPECT_TRUE(opened.empty());

    qv::test::TempFolder folder;
    const std::string readme = folder.Path() + "/README.md";
    qv::test::WriteFile(readme, "# Quorvane\n");
    about.SetReadme(readme);
    EXPECT_TRUE(about.LinkLabel()->isVisibleTo(&about));
    about.LinkLabelClick();
    EXPECT_EQ(opened, std::vector<std::string>{readme});
}

// PATH points at an empty bin folder, so no opener program can be found, and the program folder is
// the temporary folder, where the guide is looked for.
TEST(FormHelpTest, HelpWarnsOnlyWhenNoProgramOpensTheGuide) {
    qv::test::TempFolder folder;
    qv::test::ScopedEnv path("PATH", folder.Path() + "/bin");
    FormFixture f({}, folder.Path() + "/");
    // A missing guide shows nothing.
    f.form->bt_Help->click();
    EXPECT_TRUE(f.dialogs.warnings.empty());
    // No opener at all: the warning names the guide, so it can be opened
    // another way.
    const std::string guide = folder.Path() + "/quorvane_help.pdf";
    qv::test::WriteFile(guide, "%PDF-1.4\n");
    f.form->bt_Help->click();
    ASSERT_EQ(f.dialogs.warnings.size(), 1u);
    EXPECT_EQ(f.dialogs.warnings[0].first, "Warning");
    EXPECT_EQ(f.dialogs.warnings[0].second,
              "No PDF viewer is installed, so the help cannot be shown. The help is the file \"" +
                  guide + "\": open it with another program.");
    // F1 is the same command.
    f.Show();
    // The window must be active before F1 reaches its shortcut, so it is shown and activated
    // first.
    f.form->activateWindow();
    QApplication::setActiveWindow(f.form.get());
    QTest::keyClick(f.form.get(), Qt::Key_F1);
    EXPECT_EQ(f.dialogs.warnings.size(), 2u);
    // Drops the warning that F1 produced, so the next check counts from a single warning again.
    f.dialogs.warnings.resize(1);
    // An opener that succeeds: no warning.
    const std::string opener = folder.Path() + "/bin/xdg-open";
    // A script that exits with status 0 counts as an opener that succeeded, so no further warning
    // is added.
    qv::test::WriteFile(opener, "#!/bin/sh\nexit 0\n");
    ::chmod(opener.c_str(), 0755);
    f.form->bt_Help->click();
    EXPECT_EQ(f.dialogs.warnings.size(), 1u);
}

// The XDG data and config folders live in a temporary home, and PATH has no database tools, so the
// only effects are the files written and the absence of any message.
TEST(FormHelpTest, AssociateWritesTheEntryForThisProgramWithItsIcon) {
    qv::test::TempFolder home;
    qv::test::ScopedEnv data("XDG_DATA_HOME", home.Path() + "/data");
    qv::test::ScopedEnv config("XDG_CONFIG_HOME", home.Path() + "/config");
    qv::test::ScopedEnv path("PATH", home.Path() + "/bin");  // no database tools
    FormFixture f;
    f.form->btnAssociate->click();
    EXPECT_TRUE(f.host.messages.empty());
    const std::string entry =
        qv::test::ReadFile(home.Path() + "/data/applications/quorvane.desktop");
    // The Exec line uses the program path the fixture passes to the form, "/opt/q/Quorvane",
    // followed by the %f field code.
    EXPECT_NE(entry.find("\nExec=/opt/q/Quorvane %f\n"), std::string::npos) << entry;
    const std::string icon =
        qv::test::ReadFile(home.Path() + "/data/icons/hicolor/128x128/apps/quorvane.png");
    // The icon file must start with the four signature bytes of a PNG file.
    EXPECT_EQ(icon.substr(0, 4), "\x89PNG");
}

}  // namespace
}  // namespace qv::editor
