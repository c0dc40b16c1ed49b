/*
 * Path helpers for POSIX, built on lstat, stat, readlink and statvfs. The existence and folder
 * tests use lstat, so a link is judged as itself; IsFile follows links to their target.
 */
#include "common/paths.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace qv {

std::string BareFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithTrailingSlash(const std::string& folder) {
    // An empty folder gives "/".
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + "/";
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramPath() {
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) throw std::runtime_error("Cannot find the program's own file");
    // readlink adds no terminating NUL, so the string is built from the returned length n.
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ProgramFolder() {
    const std::string self = ProgramPath();
    // The + 1 keeps the slash in the result; with no slash at all, npos + 1 wraps to 0 and the
    // result is empty.
    return self.substr(0, self.rfind('/') + 1);
}

bool RemoveFile(const std::string& path) {
    struct stat st {};
    // unlink is reached only for a regular file or a link; a folder, a device or a FIFO gives
    // false untouched.
    return ::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
           ::unlink(path.c_str()) == 0;
}

std::optional<uint64_t> FreeBytes(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    return uint64_t{fs.f_bavail} * fs.f_frsize;
}

}  // namespace qv
