#pragma once
// The file association of slideshow packages, for the current user:
// a MIME type with the extension's glob, a desktop entry that starts the
// editor with the file, the default-handler line, and the refresh of the
// desktop databases. XDG_DATA_HOME and XDG_CONFIG_HOME are honoured.
#include <functional>
#include <string>
#include <vector>

namespace qv::shell {

inline constexpr const char* kSlideshowMimeType = "application/x-quorvane-slideshow";
inline constexpr const char* kDesktopId = "quorvane.desktop";
// The desktop entry the Debian package installs for the editor.
inline constexpr const char* kPackageDesktopId = "org.quorvane.Quorvane.desktop";

struct AssociationPaths {
    std::string mimePackage;         // <data>/mime/packages/application-x-quorvane-slideshow.xml
    std::string desktopEntry;        // <data>/applications/quorvane.desktop
    std::string icon;                // <data>/icons/hicolor/128x128/apps/quorvane.png
    std::string mimeapps;            // <config>/mimeapps.list
    std::string mimeFolder;          // <data>/mime
    std::string applicationsFolder;  // <data>/applications
};

// Where the association lives for the current environment.
AssociationPaths UserAssociationPaths();

// Runs a helper program and waits; returns its exit status (127: missing).
using ProgramRunner = std::function<int(const std::vector<std::string>& argv)>;

// The package's desktop entry for the program at programPath: the first
// <dir>/applications/org.quorvane.Quorvane.desktop of XDG_DATA_DIRS whose
// TryExec is that very program file; empty when there is none (a build
// started from its folder, or another installation).
std::string InstalledDesktopEntry(const std::string& programPath);

// Writes the association of "*.<extension>" with the program at
// programPath. iconPng, when not empty, is written as the entry's icon.
// When the program is the installed one (InstalledDesktopEntry), the
// package's entry becomes the default handler instead and no entry of ours
// is written (one left by an earlier association is removed), so the menu
// never shows the editor twice. Then runs update-mime-database and update-desktop-database where they
// are installed. Throws std::runtime_error naming the file that could not
// be written; files written before stay and no database is updated.
void AssociateExtension(const std::string& extension, const std::string& programPath,
                        const std::string& iconPng = {}, const ProgramRunner& runner = {});

}  // namespace qv::shell
