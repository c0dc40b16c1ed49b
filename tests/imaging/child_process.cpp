/*
 * Runs a test body in a forked child under an optional address-space limit and an alarm, then
 * reaps it and reports how it ended and its peak resident size; also reports whether a sanitizer
 * is built in.
 */
#include "tests/imaging/child_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace qv::imaging::test {

ChildResult RunInChild(const std::function<int()>& body, std::size_t memory_limit,
                       unsigned seconds) {
    // Flushes stdio first so buffered output is not written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (memory_limit > 0) {
            const rlimit limit{memory_limit, memory_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        // The alarm's signal ends a hung child, which is then reported as a signal rather than an
        // exit.
        alarm(seconds);
        int status = 125;
        try {
            status = body();
        } catch (...) {
            status = 124;
        }
        _exit(status);
    }
    ChildResult result;
    if (pid < 0) return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    result.peak_kib = usage.ru_maxrss;
    return result;
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace qv::imaging::test
