/*
 * POSIX implementation of the shared file services: listing and counting a folder's files, copying
 * a file through a temporary file renamed over the target, and deleting folder trees. ReadFolder
 * feeds both CountFiles and ListFolderFiles, and ListingOrder is the sort key for the list.
 * Deletion goes through open directory descriptors. DeleteFolderTree and HeldFolder open the top
 * folder without following a link, DeleteContentsAt walks down with openat, fstatat and unlinkat
 * relative to each held descriptor, and RemoveFolderName then removes the top name only if it
 * still names the held folder.
 */
#include "common/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "common/file_handle.h"
#include "common/paths.h"

namespace qv {
namespace {

// Lets unique_ptr call closedir when a DIR goes out of scope, early returns included.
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

// An unopenable folder yields an empty list, so callers see it as holding no files.
std::vector<FolderEntry> ReadFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return entries;
    const std::string base = WithTrailingSlash(folder);
    while (dirent* e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        // lstat looks at the entry itself, so a link to a folder counts as a non-folder; an entry
        // whose lstat fails also counts as a non-folder.
        bool isFolder = ::lstat((base + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({e->d_name, isFolder});
    }
    return entries;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Bytes are compared after lowering ASCII letters, as unsigned values, so UTF-8 lead bytes sort
// after all ASCII. Example: "b.jpg" and "A.jpg" compare 'b' with 'a', so "A.jpg" comes first. A
// case-folded prefix comes first ("ab" before "abc"). Only names equal after folding reach the
// plain comparison, where "A" (0x41) precedes "a".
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

namespace {

// Deletes what the open folder `dirfd` holds; `base` (ending in "/") names it
// in messages. Every step goes through the descriptor, so swapping a path
// component for a symbolic link meanwhile redirects nothing.
void DeleteContentsAt(int dirfd, const std::string& base, const DeleteFolderHooks& hooks) {
    std::vector<std::string> names;
    {
        // fdopendir takes over the descriptor it is given and closedir closes it, so the listing
        // reads through a duplicate and dirfd stays open for the openat, fstatat and unlinkat
        // calls below.
        const int copy = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return;
        DirHandle dir(::fdopendir(copy));
        // When fdopendir fails the duplicate is still ours and must be closed here.
        if (!dir) {
            ::close(copy);
            return;
        }
        ::rewinddir(dir.get());
        while (dirent* e = ::readdir(dir.get()))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
    }
    // Names are gathered first and the DIR is closed at the end of the block above, so nothing is
    // removed while the listing is still being read.
    for (const std::string& name : names) {
        const std::string path = base + name;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW stats a link itself, so a link to a folder takes the file branch and
        // is unlinked, never followed; an entry gone meanwhile is skipped.
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW with O_DIRECTORY makes the open fail if the entry was swapped for a link
            // or a file after fstatat, and then nothing beneath it is touched.
            FileHandle sub(
                ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.IsOpen()) DeleteContentsAt(sub.Get(), path + "/", hooks);
            ::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR);
            continue;
        }
        const bool removed =
            hooks.removeFile ? hooks.removeFile(path) : ::unlinkat(dirfd, name.c_str(), 0) == 0;
        if (!removed && hooks.report) hooks.report("Could NOT delete " + path);
    }
}

// A lone "/" is kept so the root does not become an empty string; "a//" becomes "a".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Removes the (empty) folder at `path` only while that path still names the
// folder held open as `dirfd`.
void RemoveFolderName(const std::string& path, int dirfd) {
    struct stat held {
    }, named{};
    // fstat describes the held folder and lstat the current name; if the name now points to a
    // link, the inodes differ and nothing is removed.
    if (::fstat(dirfd, &held) != 0 || ::lstat(path.c_str(), &named) != 0) return;
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) ::rmdir(path.c_str());
}

}  // namespace

// Returns true on every path, including when nothing exists at `folder`.
bool DeleteFolderTree(const std::string& folder, const DeleteFolderHooks& hooks) {
    const std::string path = WithoutTrailingSlash(folder);
    FileHandle dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The open fails for a missing path, a non-folder or a link (O_NOFOLLOW); of these only a link
    // is removed.
    if (!dir.IsOpen()) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
        return true;
    }
    DeleteContentsAt(dir.Get(), path + "/", hooks);
    RemoveFolderName(path, dir.Get());
    return true;
}

// path_ keeps its trailing slash because DeleteContentsAt appends names to it directly; the open
// uses the path without it.
HeldFolder::HeldFolder(const std::string& folder) : path_(WithTrailingSlash(folder)) {
    const std::string path = WithoutTrailingSlash(folder);
    dir_ = FileHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir_.IsOpen()) {
        // ELOOP comes from O_NOFOLLOW meeting a link at the last component, and ENOTDIR from
        // O_DIRECTORY meeting a non-folder.
        if (errno == ELOOP || errno == ENOTDIR)
            throw std::runtime_error("Refusing to use \"" + path +
                                     "\": it is not a folder (or is a symbolic link)");
        ThrowSystemError("Cannot open folder", path, errno);
    }
    struct stat st {};
    if (::fstat(dir_.Get(), &st) != 0) ThrowSystemError("Cannot open folder", path, errno);
    // Ownership is checked through the open descriptor, so the folder checked is the one held.
    if (st.st_uid != ::geteuid())
        throw std::runtime_error("Refusing to use \"" + path + "\": it belongs to another user");
}

// Only the contents go; the folder itself stays and remains held.
void HeldFolder::DeleteContents(const DeleteFolderHooks& hooks) const {
    if (dir_.IsOpen()) DeleteContentsAt(dir_.Get(), path_, hooks);
}

void HeldFolder::Delete(const DeleteFolderHooks& hooks) {
    if (!dir_.IsOpen()) return;
    DeleteContentsAt(dir_.Get(), path_, hooks);
    RemoveFolderName(WithoutTrailingSlash(path_), dir_.Get());
    // Closing the held folder makes IsOpen false, so a second Delete does nothing.
    dir_ = FileHandle();
}

void CopyFileReplacing(const std::string& source, const std::string& target) {
    FileHandle in = FileHandle::OpenRead(source);
    struct stat s {
    }, t{};
    if (::fstat(in.Get(), &s) != 0) ThrowSystemError("Cannot read file", source, errno);
    // When the target is the same file as the source (same device and inode), nothing is done; a
    // missing target fails stat and the copy goes on.
    if (::stat(target.c_str(), &t) == 0 && s.st_dev == t.st_dev && s.st_ino == t.st_ino) return;

    // Copy into a fresh file beside the target, then rename it over the target.
    std::string temp = target + ".XXXXXX";
    // mkstemp replaces the six X's with a unique name and creates the file beside the target, so
    // the final rename stays within one file system.
    FileHandle out(::mkstemp(temp.data()));
    if (!out.IsOpen()) ThrowSystemError("Cannot create a file beside", target, errno);
    try {
        std::vector<uint8_t> buf(64 * 1024);
        // The loop ends when ReadSome yields 0.
        while (size_t got = in.ReadSome(buf.data(), buf.size(), source))
            out.WriteAll(buf.data(), got, target);
        ::fchmod(out.Get(), s.st_mode & 0777);
        // Closing before the rename turns a failing close into an exception, so the temporary file
        // is removed instead of being renamed into place.
        out.Close(target);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            ThrowSystemError("Cannot write file", target, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        // Any failure removes the temporary file and rethrows, leaving the old target as it was.
        throw;
    }
}

// Turns every std::exception from CopyFileReplacing into false.
bool ShellCopyFile(const std::string& source, const std::string& target) {
    try {
        CopyFileReplacing(source, target);
        return true;
    } catch (const std::exception&) {
        return false;
    }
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
    // `folder` must end in "/" because names are appended directly; `list` is added to, not
    // cleared.
    for (const std::string& name : names) list.push_back(folder + name);
}

}  // namespace qv
