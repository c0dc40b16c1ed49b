// Windows: the path helpers through the wide functions (paths are UTF-8
// with "/" inside the programs, see platform/windows/wide_text.h).
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "common/paths.h"
#include "platform/windows/wide_text.h"

namespace qv {

using windows::WidePath;

std::string BareFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithTrailingSlash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + "/";
}

bool PathExists(const std::string& path) {
    return ::GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(WidePath(path).c_str());
    // A reparse point, such as a junction or folder link, does not count as a folder. This matches
    // the POSIX IsFolder, where lstat reports a link as a link.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
           !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsFile(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(WidePath(path).c_str());
    // Anything that exists and is neither a folder nor a device counts as a file.
    return a != INVALID_FILE_ATTRIBUTES &&
           !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::string ProgramPath() {
    // Starts at MAX_PATH units and doubles the buffer while the name fills it. For example, a
    // 300-unit path does not fit in 260 units, so the call is repeated with 520, where it fits.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) throw std::runtime_error("Cannot find the program's own file");
        // A result shorter than the buffer means the whole name fit; a full buffer means it was
        // cut.
        if (n < buf.size()) return windows::Utf8Path(std::wstring_view(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

std::string ProgramFolder() {
    const std::string self = ProgramPath();
    return self.substr(0, self.rfind('/') + 1);
}

bool RemoveFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const DWORD a = ::GetFileAttributesW(wide.c_str());
    // Folders are refused here, so a folder of a member's name is never removed.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // The read-only attribute is cleared first, because DeleteFileW refuses a read-only file.
    if (a & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(wide.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
    return ::DeleteFileW(wide.c_str()) != 0;
}

std::optional<uint64_t> FreeBytes(const std::string& folder) {
    ULARGE_INTEGER free{};
    // The folder is passed with a trailing separator, as a directory path.
    if (!::GetDiskFreeSpaceExW(WidePath(WithTrailingSlash(folder)).c_str(), &free, nullptr,
                               nullptr))
        return std::nullopt;
    // This is the count free to the calling user (the first output), not the disk's total free
    // space.
    return free.QuadPart;
}

}  // namespace qv
