#include "common/safe_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace qv {
namespace {

mode_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

void WriteFileSafely(const std::string& target,
                     const std::function<void(const std::string&)>& write) {
    std::string pattern = target + ".partXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create \"" + target + "\": " + std::strerror(errno));
    ::fchmod(fd, 0666 & ~CurrentUmask());
    ::close(fd);
    const std::string partial(name.data());
    try {
        write(partial);
        if (::rename(partial.c_str(), target.c_str()) != 0)
            throw std::runtime_error("Cannot write \"" + target + "\": " + std::strerror(errno));
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
}

}  // namespace qv
