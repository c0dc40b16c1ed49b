#include "common/work_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "common/file_handle.h"
#include "common/paths.h"

namespace qv {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// mkdir -p for the ordinary parents of the root (their modes are not ours).
void MakeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            ThrowSystemError("Cannot create folder", part, errno);
    }
}

std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Why another user could swap or empty entries of the folder, or "".
std::string WhyUnsafe(const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return "it belongs to another user";
    if (st.st_mode & S_ISVTX) return "";  // others cannot move what is ours
    if (st.st_mode & S_IWOTH) return "other users can write to it";
    if ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid()) return "other users can write to it";
    return "";
}

// The root and each folder above it, up to the first one owned by the
// system, must be safe from other users: anyone who can rename an entry on
// the way could swap a work folder for a link into someone's documents.
void CheckRootChain(const std::string& root) {
    struct stat st {};
    if (::lstat(root.c_str(), &st) != 0) ThrowSystemError("Cannot use folder", root, errno);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw std::runtime_error("Refusing to use the work folder root \"" + root +
                                 "\": other users can write to it");
    std::unique_ptr<char, void (*)(void*)> real(::realpath(root.c_str(), nullptr), std::free);
    if (!real) ThrowSystemError("Cannot use folder", root, errno);
    std::string folder = real.get();
    while (folder != "/") {
        const size_t slash = folder.rfind('/');
        folder = slash == 0 ? "/" : folder.substr(0, slash);
        if (::stat(folder.c_str(), &st) != 0) ThrowSystemError("Cannot use folder", folder, errno);
        const std::string why = WhyUnsafe(st);
        if (!why.empty())
            throw std::runtime_error("Refusing to use the work folder root \"" + root +
                                     "\": the folder \"" + folder + "\" above it is not safe (" +
                                     why + ")");
        if (st.st_uid == 0) break;
    }
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The cache folder of the user, below the home folder only when that exists:
// a HOME naming a missing folder (a service account, a broken session) must
// not make us create a chain of folders from "/". The temporary folder takes
// its place then, in a folder of this user alone.
std::string DefaultRoot() {
    const std::string cache = Env("XDG_CACHE_HOME");
    if (!cache.empty()) return cache + "/quorvane";
    const std::string home = Env("HOME");
    if (IsFolder(home)) return StripSlash(home) + "/.cache/quorvane";
    std::string temp = Env("TMPDIR");
    if (!IsFolder(temp)) temp = "/tmp";
    if (!IsFolder(temp))
        throw std::runtime_error("The home folder \"" + home +
                                 "\" does not exist and there is no temporary folder: "
                                 "set HOME to an existing folder");
    return StripSlash(temp) + "/quorvane-" + std::to_string(::geteuid());
}

}  // namespace

void EnsurePrivateFolder(const std::string& folder) {
    const std::string path = StripSlash(folder);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowSystemError("Cannot create folder", path, errno);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) ThrowSystemError("Cannot create folder", path, errno);
    if (S_ISLNK(st.st_mode))
        throw std::runtime_error("Refusing to use \"" + path + "\": it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        throw std::runtime_error("Refusing to use \"" + path + "\": it is not a folder");
    if (st.st_uid != ::geteuid())
        throw std::runtime_error("Refusing to use \"" + path + "\": it belongs to another user");
}

std::string WorkRoot() {
    std::string root = Env("QUORVANE_ROOT");
    if (root.empty()) root = DefaultRoot();
    root = StripSlash(root);
    MakeParents(root);
    EnsurePrivateFolder(root);
    CheckRootChain(root);
    return root + "/";
}

std::string EditorWorkFolder() {
    return WorkRoot() + "TempSlideshow/";
}

std::string PlayerWorkFolder() {
    return WorkRoot() + "Quorvane_Temp/";
}

FolderClaim ClaimWorkFolder(const std::string& name, bool shareFirst) {
    const std::string root = WorkRoot();
    // The shared folder about to be claimed is taken over as it is: a player
    // started alone finds its package there.
    for (const char* kind : {kEditorWorkName, kPlayerWorkName, kToolWorkName})
        RemoveStaleFolders(root, kind, !(shareFirst && name == kind));
    return FolderClaim::Take(root, name, shareFirst);
}

void EnsurePackageFolders(const std::string& workFolder) {
    EnsurePrivateFolder(workFolder);
    const std::string base = WithTrailingSlash(workFolder);
    EnsurePrivateFolder(base + "Images");
    EnsurePrivateFolder(base + "Songs");
}

}  // namespace qv
