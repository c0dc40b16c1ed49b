// Windows: a claim is the lock file "<folder>.lock" held open without
// sharing and deleted when its last handle closes, a killed holder's
// included. A numbered folder whose lock file is gone, or can be deleted
// (nobody holds it), is a dead process's leftover.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "common/folder_claim.h"
#include "common/paths.h"
#include "common/work_folders.h"
#include "platform/windows/wide_text.h"

namespace qv {
namespace {

constexpr const char* kLockSuffix = ".lock";

// The held lock, or an empty handle when another holder has it.
FileHandle TryLock(const std::string& path) {
    // Share mode 0 makes the open exclusive; FILE_FLAG_DELETE_ON_CLOSE needs DELETE access, and
    // OPEN_ALWAYS opens or creates the file.
    const HANDLE h = ::CreateFileW(windows::WidePath(path).c_str(),
                                   GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Both errors are taken to mean another holder has the lock.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) return {};
        windows::ThrowSystemError("Cannot open the lock file", path, error);
    }
    // On success the CRT descriptor owns h; on failure h is closed here.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR);
    if (fd < 0) {
        ::CloseHandle(h);
        throw std::runtime_error("Cannot lock \"" + path + "\"");
    }
    return FileHandle(fd);
}

}  // namespace

FolderClaim FolderClaim::Take(const std::string& parent, const std::string& name, bool shareFirst) {
    const std::string base = WithTrailingSlash(parent) + name;
    FolderClaim claim;
    if (shareFirst) {
        claim.lock_ = TryLock(base + kLockSuffix);
        if (claim.lock_.IsOpen()) claim.folder_ = base + "/";
    }
    if (!claim.lock_.IsOpen()) {
        const std::string own = base + "-" + std::to_string(::GetCurrentProcessId());
        claim.lock_ = TryLock(own + kLockSuffix);
        if (!claim.lock_.IsOpen())
            throw std::runtime_error("The work folder \"" + own + "\" is in use");
        claim.folder_ = own + "/";
    }
    // Drops folder_'s trailing "/" before adding ".lock".
    claim.lockPath_ = claim.folder_.substr(0, claim.folder_.size() - 1) + kLockSuffix;
    return claim;
}

FolderClaim& FolderClaim::operator=(FolderClaim&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
        lockPath_ = std::move(other.lockPath_);
        lock_ = std::move(other.lock_);
        held_ = std::move(other.held_);
    }
    return *this;
}

FolderClaim::~FolderClaim() {
    Release();
}

void FolderClaim::Release() {
    lock_ = FileHandle();  // the lock file goes with its last handle
    held_ = HeldFolder();
}

HeldFolder& FolderClaim::Create() {
    if (!held_.IsOpen()) {
        EnsurePrivateFolder(folder_);
        held_ = HeldFolder(folder_);
    }
    return held_;
}

void FolderClaim::ShareWithChildren() {
    // _get_osfhandle returns -1 for a descriptor that is not open, and then nothing is changed.
    const intptr_t h = ::_get_osfhandle(lock_.Get());
    if (h != -1)
        ::SetHandleInformation(reinterpret_cast<HANDLE>(h), HANDLE_FLAG_INHERIT,
                               HANDLE_FLAG_INHERIT);
}

void FolderClaim::DeleteFolder(const DeleteFolderHooks& hooks) {
    if (held_.IsOpen())
        held_.Delete(hooks);
    else
        DeleteFolderTree(folder_, hooks);
}

void RemoveStaleFolders(const std::string& parent, const std::string& name, bool withShared) {
    const std::string base = WithTrailingSlash(parent);
    std::vector<std::string> folders;
    WIN32_FIND_DATAW found{};
    // The pattern "<name>*" also finds unrelated names such as "workbench"; the test below keeps
    // only the shared name and "<name>-" names.
    const HANDLE find = ::FindFirstFileW(windows::WidePath(base + name + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string entry = windows::Utf8(found.cFileName);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // A numbered name needs at least one character after "<name>-".
        if ((withShared && entry == name) ||
            (entry.size() > name.size() + 1 && entry.compare(0, name.size() + 1, name + "-") == 0))
            folders.push_back(entry);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    for (const std::string& folder : folders) {
        const std::string lock = base + folder + kLockSuffix;
        // A lock file held open without sharing cannot be deleted, so a failed delete means the
        // folder is in use; a missing lock file or one deleted here marks a leftover.
        if (PathExists(lock) && !::DeleteFileW(windows::WidePath(lock).c_str()))
            continue;  // in use
        // Deleted by path, with no hooks, so undeletable files are not reported.
        DeleteFolderTree(base + folder, {});
    }
}

}  // namespace qv
