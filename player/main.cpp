// QuorvaneToExe.exe: plays the slideshow package that the stub of a
// standalone slideshow left in the player work folder, then removes the work
// folder and, through a detached script, its own program file and folder.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/file_services.h"
#include "common/folder_claim.h"
#include "common/paths.h"
#include "common/work_folders.h"
#include "platform/audio/output.h"
#include "player/cleanup_script.h"
#include "player/picture_unpacking.h"
#include "player/sdl_host.h"
#include "player/show.h"
#include "player/slideshow_unit.h"
#include "player/stop_signals.h"

namespace {

using namespace qv;
using namespace qv::player;

struct SdlSession {
    bool ok;
    SdlSession() : ok(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}
    ~SdlSession() { SDL_Quit(); }
};

// The work folder the stub names on the command line: only a player work
// folder directly below the root is accepted, since it is deleted at the end.
std::string GivenWorkFolder(const std::string& argument) {
    const std::string folder = WithTrailingSlash(argument);
    const std::string root = WorkRoot();
    const std::string kind = kPlayerWorkName;
    const std::string name = folder.rfind(root, 0) == 0
                                 ? folder.substr(root.size(), folder.size() - root.size() - 1)
                                 : std::string();
    if (name.find('/') != std::string::npos || (name != kind && name.rfind(kind + "-", 0) != 0))
        throw std::runtime_error("\"" + argument + "\" is not a player work folder");
    return folder;
}

// When the show cannot even start (no video, no window): the work folder
// goes all the same.
void DeleteWorkFolder(host::Host& host, const std::string& workFolder) {
    DeleteFolderHooks hooks;
    hooks.report = [&host](const std::string& message) { host.ShowMessage(message); };
    DeleteFolderTree(workFolder, hooks);
}

// What is left to do when a stop signal comes while a message box waits:
// the work folder (unless the closing steps deleted it) and the clean-up
// script (unless it stands written already).
struct Leaving {
    std::string workFolder;
    std::string script;

    void Finish() const {
        if (!workFolder.empty()) {
            // Pictures may still be coming out of the package: they stop
            // (and remove their cut-short file) before the folder goes.
            PictureUnpacking::StopAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            DeleteFolderHooks hooks;
            hooks.report = [](const std::string& message) {
                std::fprintf(stderr, "%s\n", message.c_str());
            };
            DeleteFolderTree(workFolder, hooks);
        }
        StartCleanupScript(script.empty() ? PrepareSelfRemoval(OwnProgramPath(), TemporaryFolder())
                                          : script);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_APP_NAME, kApplicationTitle);
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SdlSession sdl;
    SdlHost host;
    // SIGTERM, SIGINT and SIGHUP end the show through the closing steps,
    // without the exit message.
    StopSignals stops;
    stops.SetWake([] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    Leaving leaving;
    host.stops = &stops;
    host.leaveDuringMessage = [&leaving] { leaving.Finish(); };
    int status = 0;
    std::string workFolder;
    FolderClaim claim;  // held while the show runs, unless the stub holds it
    bool shown = false;
    try {
        if (argc > 1) {
            workFolder = GivenWorkFolder(argv[1]);
        } else {
            claim = ClaimWorkFolder(kPlayerWorkName, true);
            workFolder = claim.Folder();
        }
        leaving.workFolder = workFolder;
        if (!sdl.ok)
            throw std::runtime_error(std::string("The slideshow cannot be shown: ") +
                                     SDL_GetError());
        const bool played = ShowSlideshow(host, workFolder, &stops);
        shown = true;
        if (!played) status = 1;
    } catch (const std::exception& e) {
        host.ShowMessage(e.what());
        status = 1;
    }
    try {
        if (!shown && !workFolder.empty()) DeleteWorkFolder(host, workFolder);
        leaving.workFolder.clear();
        leaving.script = PrepareSelfRemoval(OwnProgramPath(), TemporaryFolder());
        if (!stops.Requested()) host.ShowMessage("Uninstalling program...");
        StartCleanupScript(leaving.script);
    } catch (const std::exception& e) {
        host.ShowMessage(e.what());
        status = 1;
    }
    return stops.Requested() ? stops.ExitStatus() : status;
}
