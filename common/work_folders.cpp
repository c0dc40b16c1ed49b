#include "common/work_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
    if (root.empty()) {
        std::string cache = Env("XDG_CACHE_HOME");
        if (cache.empty()) {
            std::string home = Env("HOME");
            if (home.empty()) throw std::runtime_error("Neither QUORVANE_ROOT nor HOME is set");
            cache = home + "/.cache";
        }
        root = cache + "/quorvane";
    }
    root = StripSlash(root);
    MakeParents(root);
    EnsurePrivateFolder(root);
    return root + "/";
}

std::string EditorWorkFolder() {
    return WorkRoot() + "TempSlideshow/";
}

std::string PlayerWorkFolder() {
    return WorkRoot() + "Quorvane_Temp/";
}

void EnsurePackageFolders(const std::string& workFolder) {
    EnsurePrivateFolder(workFolder);
    const std::string base = WithTrailingSlash(workFolder);
    EnsurePrivateFolder(base + "Images");
    EnsurePrivateFolder(base + "Songs");
}

}  // namespace qv
