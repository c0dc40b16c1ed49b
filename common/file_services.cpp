#include "common/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/file_handle.h"
#include "common/paths.h"

namespace qv {
namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Names of a folder's entries other than "." and "..", with whether each is
// a real folder (a link to a folder is not).
struct FolderEntry {
    std::string name;
    bool isFolder;
};

std::vector<FolderEntry> ReadFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return entries;
    const std::string base = WithTrailingSlash(folder);
    while (dirent* e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        bool isFolder = ::lstat((base + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({e->d_name, isFolder});
    }
    return entries;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ListingOrder(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // names that differ only in case: a fixed order all the same
}

}  // namespace

bool DeleteFolderTree(const std::string& folder, const DeleteFolderHooks& hooks) {
    const std::string base = WithTrailingSlash(folder);
    for (const FolderEntry& e : ReadFolder(folder)) {
        const std::string path = base + e.name;
        if (e.isFolder) {
            DeleteFolderTree(path, hooks);
            continue;
        }
        bool removed = hooks.removeFile ? hooks.removeFile(path) : ::unlink(path.c_str()) == 0;
        if (!removed && hooks.report) hooks.report("Could NOT delete " + path);
    }
    ::rmdir(folder.c_str());
    return true;
}

bool ShellCopyFile(const std::string& source, const std::string& target) {
    struct stat s {
    }, t{};
    if (::stat(source.c_str(), &s) != 0 || S_ISDIR(s.st_mode)) return false;
    if (::stat(target.c_str(), &t) == 0 && s.st_dev == t.st_dev && s.st_ino == t.st_ino)
        return true;

    // Copy into a fresh file beside the target, then rename it over the target.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    FileHandle out(fd);
    try {
        FileHandle in = FileHandle::OpenRead(source);
        std::vector<uint8_t> buf(64 * 1024);
        while (size_t got = in.ReadSome(buf.data(), buf.size(), source))
            out.WriteAll(buf.data(), got, temp);
        ::fchmod(out.Get(), s.st_mode & 0777);
        out.Close(temp);
    } catch (const std::exception&) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

int CountFiles(const std::string& mask) {
    size_t slash = mask.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : mask.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    int count = 0;
    for (const FolderEntry& e : ReadFolder(folder))
        if (!e.isFolder && ::fnmatch(pattern.c_str(), e.name.c_str(), FNM_CASEFOLD) == 0) ++count;
    return count;
}

void ListFolderFiles(const std::string& folder, std::vector<std::string>& list) {
    std::vector<std::string> names;
    for (const FolderEntry& e : ReadFolder(folder))
        if (!e.isFolder) names.push_back(e.name);
    std::sort(names.begin(), names.end(), ListingOrder);
    for (const std::string& name : names) list.push_back(folder + name);
}

}  // namespace qv
