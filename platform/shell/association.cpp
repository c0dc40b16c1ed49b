#include "platform/shell/association.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/shell/desktop_entry.h"
#include "platform/shell/mimeapps.h"
#include "platform/shell/run_program.h"

namespace qv::shell {
namespace {

namespace fs = std::filesystem;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw std::runtime_error("The home folder is not known (HOME is not set)");
    return home;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return HomeFolder() + "/" + fallback;
}

void EnsureFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("Cannot create folder " + folder.string() + ": " + ec.message());
}

// Writes beside the target and renames, so a reader never sees half a file.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    EnsureFolder(fs::path(path).parent_path());
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Cannot write " + path + ": " + std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            throw std::runtime_error("Cannot write " + path + ": " + std::strerror(errno));
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw std::runtime_error("Cannot write " + path + ": " + ec.message());
    }
}

std::string ReadFileIfPresent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a database tool only where it is installed.
void RunIfInstalled(const ProgramRunner& runner, const std::vector<std::string>& argv) {
    if (!FindProgram(argv[0])) return;
    runner(argv);
}

}  // namespace

AssociationPaths UserAssociationPaths() {
    const std::string data = BaseFolder("XDG_DATA_HOME", ".local/share");
    const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
    AssociationPaths p;
    p.mimeFolder = data + "/mime";
    p.applicationsFolder = data + "/applications";
    p.mimePackage = p.mimeFolder + "/packages/application-x-quorvane-slideshow.xml";
    p.desktopEntry = p.applicationsFolder + "/" + kDesktopId;
    p.icon = data + "/icons/hicolor/128x128/apps/quorvane.png";
    p.mimeapps = config + "/mimeapps.list";
    return p;
}

void AssociateExtension(const std::string& extension, const std::string& programPath,
                        const std::string& iconPng, const ProgramRunner& runner) {
    if (extension.empty() || extension.find_first_of("/*?[]\"<>&") != std::string::npos)
        throw std::invalid_argument("Not a file extension: '" + extension + "'");
    const AssociationPaths paths = UserAssociationPaths();

    WriteFileAtomically(paths.mimePackage, MimePackageText(kSlideshowMimeType, extension));
    std::string icon;
    if (!iconPng.empty()) {
        WriteFileAtomically(paths.icon, iconPng);
        icon = paths.icon;
    }
    WriteFileAtomically(paths.desktopEntry,
                        DesktopEntryText(programPath, icon, kSlideshowMimeType));
    WriteFileAtomically(paths.mimeapps, SetDefaultApplication(ReadFileIfPresent(paths.mimeapps),
                                                              kSlideshowMimeType, kDesktopId));

    // The "association changed" notification: the desktop reads its caches.
    const ProgramRunner run = runner ? runner : ProgramRunner(RunAndWait);
    RunIfInstalled(run, {"update-mime-database", paths.mimeFolder});
    RunIfInstalled(run, {"update-desktop-database", paths.applicationsFolder});
}

}  // namespace qv::shell
