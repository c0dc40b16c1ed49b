/*
 * Sets up test and tooling behaviour at start-up, driven only by environment variables that are
 * read once when InstallStartupHooks is called. Each hook is queued on a single-shot timer whose
 * context is the main window, so it runs after the event loop starts and is dropped if the window
 * is gone. Dropped files go in at 0 ms and the slideshow run starts at 500 ms. The "shown" report
 * quits on the first loop turn. A screenshot switches the page first, may trigger a tool tip or
 * the close question at half the delay, then grabs and exits at the full delay.
 */
#include "editor/startup_hooks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace qv::editor {
namespace {

// An unset or empty variable gives the fallback. Any other text goes through atoi, so "abc" gives
// 0 and "12px" gives 12.
int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

}  // namespace

void InstallStartupHooks(QWidget& mainWindow, QTabWidget& pages, QWidget& aboutBox,
                         StartupActions actions) {
    if (const char* files = std::getenv("QUORVANE_SCREENSHOT_DROP");
        files && *files && actions.dropFiles) {
        std::vector<std::string> paths;
        // Empty pieces are skipped, so "a.png::b.png:" yields exactly two paths.
        for (const QString& path : QString::fromLocal8Bit(files).split(':', Qt::SkipEmptyParts))
            paths.push_back(path.toStdString());
        // The lambda holds its own copies of the callback and the path list, since both must
        // outlive this call.
        QTimer::singleShot(0, &mainWindow, [drop = actions.dropFiles, paths] { drop(paths); });
    }
    // After the dropped files are in (the drop lets pending events run).
    if (EnvNumber("QUORVANE_SCREENSHOT_RUN", 0) && actions.run)
        QTimer::singleShot(500, &mainWindow, actions.run);
    if (const char* report = std::getenv("QUORVANE_REPORT_SHOWN"); report && *report) {
        // Queued behind the show events of the first turn of the event loop.
        QTimer::singleShot(0, &mainWindow, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    if (const char* file = std::getenv("QUORVANE_SCREENSHOT"); file && *file) {
        // The page is switched before the event loop runs, so the first paint already shows it.
        pages.setCurrentIndex(EnvNumber("QUORVANE_SCREENSHOT_TAB", 0));
        const QString path = QString::fromLocal8Bit(file);
        // If the variable is unset, the string is empty and the main window is grabbed.
        const QString which = QString::fromLocal8Bit(std::getenv("QUORVANE_SCREENSHOT_WINDOW"));
        const int delay = EnvNumber("QUORVANE_SCREENSHOT_DELAY", 2500);
        QWidget* window = &mainWindow;
        if (which == "about") {
            aboutBox.show();
            window = &aboutBox;
        }
        // Tool tips and message boxes are windows of their own: the screen
        // is taken whole.
        const bool wholeScreen = which == "tooltip" || which == "saveprompt";
        // The tool tip needs at least 127 rows in ListBox1 on page 2; with fewer, nothing is shown
        // and the grab still happens. Index 126 is the 127th row. It is scrolled into view first,
        // then a ToolTip help event is sent at its centre, with the matching global position.
        if (which == "tooltip") {
            pages.setCurrentIndex(2);
            QTimer::singleShot(delay / 2, &mainWindow, [&mainWindow] {
                auto* list = mainWindow.findChild<QListWidget*>("ListBox1");
                if (!list || list->count() < 127) return;
                list->scrollToItem(list->item(126));
                const QPoint at = list->visualItemRect(list->item(126)).center();
                QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(list->viewport(), &help);
            });
        } else if (which == "saveprompt") {
            // With the default delay of 2500, the window is closed at 1250 ms so the close
            // question is on screen for the grab at 2500 ms.
            QTimer::singleShot(delay / 2, &mainWindow, [&mainWindow] { mainWindow.close(); });
        }
        QTimer::singleShot(delay, &mainWindow, [window, path, wholeScreen] {
            const QPixmap picture =
                wholeScreen ? QGuiApplication::primaryScreen()->grabWindow(0) : window->grab();
            const bool saved = picture.save(path, "PNG");
            std::fprintf(stderr, saved ? "saved %s\n" : "could not save %s\n", qPrintable(path));
            // The exit code tells the caller whether the PNG was written: 0 saved, 1 not.
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
}

}  // namespace qv::editor
