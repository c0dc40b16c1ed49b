#pragma once
// Processor time, for comparing our decoders with the command-line tools
// they are measured against: the tools run as child processes.

#include <sys/resource.h>

#include <ctime>

namespace qv::bench {

inline double Seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// User and system time of the finished child processes so far.
inline double ChildrenCpu() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// This process's own processor time.
inline double OwnCpu() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace qv::bench
