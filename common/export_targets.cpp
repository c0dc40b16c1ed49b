/*
 * Holds the table of export targets and the Windows preparation of a package. Each row of kTargets
 * pairs a name, a dialog filter and an extension with an assemble function, and the lookups read
 * that table in order. The Windows row first checks that its stub and player exist. It then
 * rewrites QVP.qve in place through PreparePackageForWindows, using a scratch folder under the
 * work folder, and only then assembles with the Windows programs. The Linux row assembles
 * directly. PreparePackageForWindows refuses unsafe member and picture names and renames songs
 * while keeping their play order.
 */
#include "common/export_targets.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "common/container.h"
#include "common/executable.h"
#include "common/file_services.h"
#include "common/member_names.h"
#include "common/package.h"
#include "common/paths.h"
#include "common/text_members.h"
#include "common/work_folders.h"

namespace qv {
namespace {

// Passes the arguments straight on, so that both rows share the same function-pointer type.
std::string AssembleLinux(const std::string& programFolder, const std::string& workFolder,
                          const std::string& outputPath) {
    return AssembleExecutable(programFolder, workFolder, outputPath);
}

// Checked before anything is written: without the Windows programs nothing
// is exported, not even a part.
std::string AssembleWindows(const std::string& programFolder, const std::string& workFolder,
                            const std::string& outputPath) {
    const std::string folder = WindowsProgramFolder(programFolder);
    if (!IsFile(folder + kStubName) || !IsFile(folder + kPlayerName))
        return "The Windows programs were not built: \"" + folder + kStubName + "\" and \"" +
               folder + kPlayerName +
               "\" are missing (make build makes them where mingw-w64 is installed). Nothing "
               "was exported.";
    const std::string scratch = WithTrailingSlash(workFolder) + "windows-export/";
    // Cleared first so that leftovers of an earlier, interrupted run cannot mix with this run's
    // files, then recreated empty as PreparePackageForWindows expects.
    DeleteFolderTree(scratch, {});
    EnsurePrivateFolder(scratch);
    // The scratch folder is removed on failure before the error goes on, and on success as well.
    // The rewritten package stays in the work folder for AssembleExecutable.
    try {
        PreparePackageForWindows(WithTrailingSlash(workFolder) + kExportPackageName, scratch);
    } catch (...) {
        DeleteFolderTree(scratch, {});
        throw;
    }
    DeleteFolderTree(scratch, {});
    return AssembleExecutable(folder, workFolder, outputPath);
}

// Row order matters: the header makes the first row the default, and ExportTargetNames and the
// lookups walk the rows in this order.
const std::vector<ExportTargetInfo> kTargets = {
    {ExportTarget::kLinux, "linux", "Linux program (*)|*", "", AssembleLinux},
    {ExportTarget::kWindows, "windows", "Windows program (*.exe)|*.exe", ".exe", AssembleWindows},
};

std::string Lower(std::string s) {
    // ASCII letters only, with no locale involved. Every other byte, including parts of UTF-8
    // characters, stays as it is.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Throws at the first unsafe name, quoting the package path and WindowsNameProblem's reason; an
// empty reason means the name is acceptable.
void RefuseUnsafe(const std::string& container, const std::vector<ContainerEntry>& entries) {
    for (const ContainerEntry& e : entries) {
        const std::string why = WindowsNameProblem(e.name);
        if (!why.empty())
            throw std::runtime_error("Cannot export \"" + container +
                                     "\" for Windows: it holds \"" + e.name + "\", " + why);
    }
}

// The places of the names in the order the player lists them.
std::vector<size_t> PlayOrder(const std::vector<std::string>& names) {
    // Sorts the indices 0..n-1 by ListingOrder; for names {"b","a"} the result is {1,0}.
    // stable_sort keeps equal names in container order, so two results compare equal only when the
    // same positions play in the same sequence.
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return ListingOrder(names[a], names[b]); });
    return order;
}

}  // namespace

const std::vector<ExportTargetInfo>& ExportTargets() {
    return kTargets;
}

// Exact, case-sensitive match. The pointer refers into the static table and stays valid for the
// program's life.
const ExportTargetInfo* FindExportTarget(const std::string& name) {
    for (const ExportTargetInfo& t : kTargets)
        if (name == t.name) return &t;
    return nullptr;
}

std::string ExportTargetNames() {
    std::string names;
    for (const ExportTargetInfo& t : kTargets) {
        if (!names.empty()) names += '|';
        names += t.name;
    }
    return names;
}

std::string WithTargetExtension(const ExportTargetInfo& target, const std::string& path) {
    const std::string ext = target.extension;
    if (ext.empty()) return path;
    // The path must be longer than the extension, so a path that is just ".exe" still gets one
    // appended. "Show.EXE" is kept as it is, and "show" becomes "show.exe".
    if (path.size() > ext.size() && Lower(path.substr(path.size() - ext.size())) == ext)
        return path;
    return path + ext;
}

std::string WindowsProgramFolder(const std::string& programFolder) {
    return WithTrailingSlash(programFolder) + "windows/";
}

std::vector<std::string> PreparePackageForWindows(const std::string& packagePath,
                                                  const std::string& scratch) {
    const std::vector<ContainerEntry> members = ListContainer(packagePath);
    RefuseUnsafe(packagePath, members);
    const std::string base = WithTrailingSlash(scratch);
    // Unpacks every member into scratch; these unpacked copies are what get checked and later
    // repacked.
    UnpackFiles(packagePath, base);
    std::vector<std::string> changed;
    bool hasSongs = false;
    for (const ContainerEntry& m : members) {
        // Picture names live inside the image container, so that container is listed on its own.
        // Any unsafe name throws before anything is written back.
        if (m.name == kImageContainer) RefuseUnsafe(packagePath, ListContainer(base + m.name));
        hasSongs = hasSongs || m.name == kSongContainer;
    }
    // Without a song container, or when no song name changes, the package is left untouched and an
    // empty list is returned.
    if (!hasSongs) return changed;

    std::vector<std::string> names;
    for (const ContainerEntry& e : ListContainer(base + kSongContainer)) names.push_back(e.name);
    std::vector<std::string> safe = WindowsSafeNames(names);
    if (safe == names) return changed;
    // When the safe names would sort differently, every song gets its 1-based place in the old
    // order as a prefix. The prefix is padded to two digits, or to the digits of the count from
    // 100 songs on: 7 songs give "01 ".."07 ", and 120 songs give "001 ".."120 ".
    if (PlayOrder(safe) != PlayOrder(names)) {
        const std::vector<size_t> order = PlayOrder(names);
        const int width =
            names.size() < 100 ? 2 : static_cast<int>(std::to_string(names.size()).size());
        for (size_t place = 0; place < order.size(); ++place) {
            char number[16];
            std::snprintf(number, sizeof number, "%0*zu ", width, place + 1);
            safe[order[place]] = number + safe[order[place]];
        }
        // Runs the prefixed names through WindowsSafeNames again so that they are checked as well.
        safe = WindowsSafeNames(safe);
    }
    // Each song under its safe name, in the container's order (moved into a
    // folder of their own: a safe name may be another song's old one).
    const std::string songs = base + "songs/", moved = base + "safe/";
    EnsurePrivateFolder(songs);
    EnsurePrivateFolder(moved);
    UnpackFiles(base + kSongContainer, songs);
    std::vector<std::string> renamed;
    for (size_t i = 0; i < names.size(); ++i) {
        // Each file moves from songs/ to safe/, so a new name can never overwrite a song in songs/
        // that has not moved yet. safe[i] keeps index i of names, so the container order stays the
        // same.
        if (std::rename((songs + names[i]).c_str(), (moved + safe[i]).c_str()) != 0)
            throw std::runtime_error("Cannot rename \"" + names[i] + "\" for Windows");
        if (names[i] != safe[i]) changed.push_back(names[i] + " -> " + safe[i]);
        renamed.push_back(moved + safe[i]);
    }
    // The song container is rebuilt from the renamed files, then the whole package is rebuilt from
    // all members in their original order, replacing packagePath.
    PackFiles(renamed, base + kSongContainer);
    std::vector<std::string> memberPaths;
    for (const ContainerEntry& m : members) memberPaths.push_back(base + m.name);
    PackFiles(memberPaths, packagePath);
    return changed;
}

}  // namespace qv
