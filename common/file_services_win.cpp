// Windows: the file services through the wide functions. A link or junction
// met while deleting is removed itself, never followed.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "common/file_services.h"
#include "common/paths.h"
#include "platform/windows/wide_text.h"

namespace qv {
namespace {

using windows::WidePath;

// A reparse point with the directory attribute is a folder link; other entries have both flags
// false.
struct FolderEntry {
    std::string name;
    bool isFolder;      // a real folder (a link or junction to one is not)
    bool isFolderLink;  // a link or junction to a folder
};

std::vector<FolderEntry> ReadFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW(WidePath(WithTrailingSlash(folder) + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        // Symbolic links and junctions both carry the reparse point attribute, so both are treated
        // as links.
        const bool link = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        const bool folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        entries.push_back({windows::Utf8(name), folder && !link, folder && link});
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return entries;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" and "?" over bytes, ASCII letters without regard to case.
bool Matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    if (*name == '\0') return false;
    if (*pattern != '?' && AsciiLower(*pattern) != AsciiLower(*name)) return false;
    return Matches(pattern + 1, name + 1);
}

// DeleteFileW fails on read-only files, so the read-only attribute is cleared first.
bool RemoveOneFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const DWORD a = ::GetFileAttributesW(wide.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(wide.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
    return ::DeleteFileW(wide.c_str()) != 0;
}

// Works by path rather than through a held handle, descending into real folders and removing links
// as entries.
void DeleteContents(const std::string& base, const DeleteFolderHooks& hooks) {
    for (const FolderEntry& e : ReadFolder(base)) {
        const std::string path = base + e.name;
        if (e.isFolder) {
            DeleteContents(path + "/", hooks);
            ::RemoveDirectoryW(WidePath(path).c_str());
            continue;
        }
        if (e.isFolderLink) {
            ::RemoveDirectoryW(WidePath(path).c_str());  // the link, not its target
            continue;
        }
        const bool removed = hooks.removeFile ? hooks.removeFile(path) : RemoveOneFile(path);
        if (!removed && hooks.report) hooks.report("Could NOT delete " + path);
    }
}

}  // namespace

bool ListingOrder(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Trailing slashes are stripped. A missing path returns true, a link is removed by the call
// matching its kind, a plain file is left, and every path returns true.
bool DeleteFolderTree(const std::string& folder, const DeleteFolderHooks& hooks) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const DWORD a = ::GetFileAttributesW(WidePath(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return true;
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (a & FILE_ATTRIBUTE_DIRECTORY)
            ::RemoveDirectoryW(WidePath(path).c_str());
        else
            ::DeleteFileW(WidePath(path).c_str());
        return true;
    }
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return true;
    DeleteContents(path + "/", hooks);
    ::RemoveDirectoryW(WidePath(path).c_str());
    return true;
}

// Held open (shared, deletion included) so it is known to be a real folder;
// the user's own profile folders hold it, where no other user can swap it.
HeldFolder::HeldFolder(const std::string& folder) : path_(WithTrailingSlash(folder)) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder; FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself, so the check below can see it.
    const HANDLE h = ::CreateFileW(
        WidePath(path).c_str(), FILE_LIST_DIRECTORY,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        windows::ThrowSystemError("Cannot open folder", path, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    // Refuses anything that is not a directory or that is a reparse point.
    if (!::GetFileInformationByHandle(h, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::CloseHandle(h);
        throw std::runtime_error("Refusing to use \"" + path +
                                 "\": it is not a folder (or is a symbolic link)");
    }
    // On success the CRT descriptor owns h and FileHandle closes it; on failure h is still ours to
    // close.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
    if (fd < 0) {
        ::CloseHandle(h);
        throw std::runtime_error("Cannot open folder \"" + path + "\"");
    }
    dir_ = FileHandle(fd);
}

void HeldFolder::DeleteContents(const DeleteFolderHooks& hooks) const {
    // The qv:: qualification calls the free function of the same name rather than this member.
    if (dir_.IsOpen()) qv::DeleteContents(path_, hooks);
}

void HeldFolder::Delete(const DeleteFolderHooks& hooks) {
    if (!dir_.IsOpen()) return;
    qv::DeleteContents(path_, hooks);
    dir_ = FileHandle();  // a folder held open cannot go
    ::RemoveDirectoryW(WidePath(path_.substr(0, path_.size() - 1)).c_str());
}

void CopyFileReplacing(const std::string& source, const std::string& target) {
    // FALSE lets CopyFileW overwrite an existing target; the error message names the source even
    // when the target caused the failure.
    if (!::CopyFileW(WidePath(source).c_str(), WidePath(target).c_str(), FALSE))
        windows::ThrowSystemError("Cannot copy file", source, ::GetLastError());
}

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
        if (!e.isFolder && Matches(pattern.c_str(), e.name.c_str())) ++count;
    return count;
}

void ListFolderFiles(const std::string& folder, std::vector<std::string>& list) {
    std::vector<std::string> names;
    for (const FolderEntry& e : ReadFolder(folder))
        if (!e.isFolder) names.push_back(e.name);
    // Folder links are listed as files, since only real folders are skipped.
    std::sort(names.begin(), names.end(), ListingOrder);
    for (const std::string& name : names) list.push_back(folder + name);
}

}  // namespace qv
