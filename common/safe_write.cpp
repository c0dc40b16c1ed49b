#include "common/safe_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/abandoned_files.h"

namespace qv {
namespace {

// "<target>.part-<pid>-" : the partial files of one process.
std::string PartialPrefix(const std::string& target, pid_t pid) {
    return target + ".part-" + std::to_string(pid) + "-";
}

// "<anything>.part-<pid>-XXXXXX": a partial file of this writer, for any
// target in the folder.
bool IsPartialName(const std::string& name) {
    const size_t mark = name.rfind(".part-");
    if (mark == std::string::npos || mark == 0) return false;
    size_t i = mark + 6;
    const size_t digits = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    return i > digits && i < name.size() && name[i] == '-' && name.size() - i - 1 == 6;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

void WriteFileSafely(const std::string& target,
                     const std::function<void(const std::string&)>& write) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        throw std::runtime_error("Cannot write \"" + target + "\": it is not a regular file");
    const size_t slash = target.rfind('/');
    RemoveAbandonedFiles(slash == std::string::npos ? "." : target.substr(0, slash + 1),
                         IsPartialName);
    std::string pattern = PartialPrefix(target, ::getpid()) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const FileHandle held(::mkstemp(name.data()));
    if (!held.IsOpen())
        throw std::runtime_error("Cannot create \"" + target + "\": " + std::strerror(errno));
    const std::string partial(name.data());
    try {
        // Held until the file is renamed or removed: the lock tells a later
        // writer that this partial file is not abandoned.
        LockWhileWriting(held, partial);
        ::fchmod(held.Get(), 0666 & ~CurrentUmask());
        write(partial);
        if (::rename(partial.c_str(), target.c_str()) != 0)
            throw std::runtime_error("Cannot write \"" + target + "\": " + std::strerror(errno));
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
}

}  // namespace qv
