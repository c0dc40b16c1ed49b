#include "editor/startup_hooks.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace qv::editor {
namespace {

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
        for (const QString& path : QString::fromLocal8Bit(files).split(':', Qt::SkipEmptyParts))
            paths.push_back(path.toStdString());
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
        pages.setCurrentIndex(EnvNumber("QUORVANE_SCREENSHOT_TAB", 0));
        const QString path = QString::fromLocal8Bit(file);
        const char* which = std::getenv("QUORVANE_SCREENSHOT_WINDOW");
        QWidget* window = &mainWindow;
        if (which && QString(which) == "about") {
            aboutBox.show();
            window = &aboutBox;
        }
        QTimer::singleShot(EnvNumber("QUORVANE_SCREENSHOT_DELAY", 2500), &mainWindow,
                           [window, path] {
                               const bool saved = window->grab().save(path, "PNG");
                               std::fprintf(stderr, saved ? "saved %s\n" : "could not save %s\n",
                                            qPrintable(path));
                               QCoreApplication::exit(saved ? 0 : 1);
                           });
    }
}

}  // namespace qv::editor
