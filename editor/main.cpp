// The editor: the main window and the four other windows, created at start
// and reused until the main window closes.
#include <QApplication>
#include <QProcess>

#include "editor/core/document_state.h"
#include "editor/deferred_output.h"
#include "editor/dialogs/about.h"
#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_unit.h"
#include "editor/qt_dialogs.h"
#include "editor/qt_host.h"
#include "editor/slideshow_unit.h"
#include "editor/startup_hooks.h"
#include "platform/video/video_reader.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvane");
    // Desktops match the window to the package's menu entry and icon by it.
    QGuiApplication::setDesktopFileName("org.quorvane.Quorvane");
    // Window titles end with it, so the desktop adds nothing to them.
    QApplication::setApplicationDisplayName(QString::fromStdString(qv::editor::ProgramTitle()));
    qv::video::RegisterVideoFormats();

    qv::editor::QtHost host;
    qv::editor::QtDialogs dialogs;
    // The clock lambda captures host by reference; host is declared first, so it is destroyed
    // after output.
    qv::editor::DeferredOutput output([&host] { return host.TickCount(); });

    // The four windows are declared before form, so they outlive the main window, which holds
    // pointers to them.
    qv::editor::TAboutBox aboutBox;
    qv::editor::TTextForm textForm;
    qv::editor::TCommonColorForm colorForm;
    qv::editor::TFullScreenForm fullScreenForm;

    std::vector<std::string> arguments;
    // argv[0] is skipped, so arguments holds only what the user passed.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    // The folder ends with a slash so that file names can be appended to it directly, as for
    // README.md.
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    aboutBox.SetReadme(folder + "README.md");
    qv::editor::TSlideshowForm form(qv::editor::FormServices{host, dialogs, output, &aboutBox,
                                                             arguments, self, folder, &textForm,
                                                             &colorForm, &fullScreenForm,
                                                             [&self](const std::string& file) {
                                                                 // Opens a file in a new, detached copy of this
                                                                 // program, passing the file as its only argument;
                                                                 // self stays valid because it lives until main
                                                                 // returns.
                                                                 QProcess::startDetached(
                                                                     QString::fromStdString(self),
                                                                     {QString::fromStdString(file)});
                                                             }});
    form.show();
    // The hooks get the visible form: dropped paths go to AddDroppedFiles, and the second callback
    // starts the slideshow as its button would.
    qv::editor::InstallStartupHooks(
        form, *form.PageControl1, aboutBox,
        {[&form](const std::vector<std::string>& paths) { form.AddDroppedFiles(paths); },
         [&form] { form.bt_RunSlideshowClick(); }});
    return app.exec();
}
