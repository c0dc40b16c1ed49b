/*
 * Registers a file extension with the desktop for the current user by writing XDG files directly.
 * AssociateExtension first validates the extension and asks InstalledDesktopEntry whether the
 * running program is the packaged one. It then writes the shared-mime-info package, then either
 * our desktop entry and icon or the removal of a stale entry of ours, then the mimeapps.list
 * default line, each through WriteFileAtomically. Only after every write has succeeded does it run
 * the two database tools through a ProgramRunner, so a thrown write leaves the caches untouched.
 * Every path comes from UserAssociationPaths, which reads the XDG variables on each call.
 */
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
    // Empty counts as unset: with an empty HOME the fallback would become "/.local/share", at the
    // filesystem root.
    if (!home || !*home) throw std::runtime_error("The home folder is not known (HOME is not set)");
    return home;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored, so XDG_DATA_HOME=data falls back to
    // $HOME/.local/share.
    if (value && value[0] == '/') return value;
    return HomeFolder() + "/" + fallback;
}

void EnsureFolder(const fs::path& folder) {
    std::error_code ec;
    // create_directories succeeds when the folder already exists, so repeated associations do not
    // fail here.
    fs::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("Cannot create folder " + folder.string() + ": " + ec.message());
}

// Writes beside the target and renames, so a reader never sees half a file.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    EnsureFolder(fs::path(path).parent_path());
    // The temporary file sits in the same folder, so the rename stays on one filesystem and
    // replaces the target in one step. A leftover .new file is simply truncated.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Cannot write " + path + ": " + std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, and a write error may only show up then, so the stream is
        // checked after close.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            throw std::runtime_error("Cannot write " + path + ": " + std::strerror(errno));
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    // On failure the temporary file is removed, so no stray .new file is left beside the target.
    if (ec) {
        std::remove(temp.c_str());
        throw std::runtime_error("Cannot write " + path + ": " + ec.message());
    }
}

std::string ReadFileIfPresent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as empty text, which SetDefaultApplication then fills
    // with a new section.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a database tool only where it is installed.
void RunIfInstalled(const ProgramRunner& runner, const std::vector<std::string>& argv) {
    // The tool is looked up on PATH first, so a missing tool is skipped silently instead of coming
    // back through the runner as 127.
    if (!FindProgram(argv[0])) return;
    runner(argv);
}

// The value of a key in the [Desktop Entry] group, or empty.
std::string DesktopEntryValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    // Group headers switch the state: only keys between "[Desktop Entry]" and the next header
    // count, so a TryExec inside an action group is ignored.
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // A key matches only at the start of the line with '=' right after it, so "TryExecX=" and
        // "TryExec =" do not match. The first match wins.
        if (inMainGroup && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

}  // namespace

std::string InstalledDesktopEntry(const std::string& programPath) {
    const char* value = std::getenv("XDG_DATA_DIRS");
    // The XDG default list applies when the variable is unset or empty. Relative entries are
    // skipped below.
    const std::string dirs = value && *value ? value : "/usr/local/share:/usr/share";
    std::istringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (dir.empty() || dir[0] != '/') continue;
        const std::string entry = dir + "/applications/" + kPackageDesktopId;
        const std::string program = DesktopEntryValue(ReadFileIfPresent(entry), "TryExec");
        std::error_code ec;
        // equivalent compares the files themselves, so a symlinked or differently spelled path to
        // the same program still matches. With the error_code overload, a missing file gives false
        // instead of throwing.
        if (!program.empty() && fs::equivalent(program, programPath, ec)) return entry;
    }
    return {};
}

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
    // Slash, glob and XML-special characters are rejected, so the glob "*.<extension>" matches
    // only that literal extension.
    if (extension.empty() || extension.find_first_of("/*?[]\"<>&") != std::string::npos)
        throw std::invalid_argument("Not a file extension: '" + extension + "'");
    const AssociationPaths paths = UserAssociationPaths();
    // This is decided once, before any write, so the desktop entry branch and the mimeapps line
    // name the same desktop id.
    const bool installed = !InstalledDesktopEntry(programPath).empty();

    WriteFileAtomically(paths.mimePackage, MimePackageText(kSlideshowMimeType, extension));
    if (installed) {
        // The package's entry and icon serve; ours would be a second menu entry.
        std::error_code ec;
        // Removal errors are ignored, including the case where the entry does not exist.
        fs::remove(paths.desktopEntry, ec);
    } else {
        std::string icon;
        if (!iconPng.empty()) {
            // The icon is written before the entry that names it, and only a non-empty icon gets
            // an Icon= line.
            WriteFileAtomically(paths.icon, iconPng);
            icon = paths.icon;
        }
        WriteFileAtomically(paths.desktopEntry,
                            DesktopEntryText(programPath, icon, kSlideshowMimeType));
    }
    WriteFileAtomically(paths.mimeapps,
                        SetDefaultApplication(ReadFileIfPresent(paths.mimeapps), kSlideshowMimeType,
                                              installed ? kPackageDesktopId : kDesktopId));

    // The "association changed" notification: the desktop reads its caches.
    const ProgramRunner run = runner ? runner : ProgramRunner(RunAndWait);
    // The mime cache is rebuilt before the desktop cache, and only once all files are in place.
    RunIfInstalled(run, {"update-mime-database", paths.mimeFolder});
    RunIfInstalled(run, {"update-desktop-database", paths.applicationsFolder});
}

}  // namespace qv::shell
