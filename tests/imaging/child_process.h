#pragma once
// Runs a piece of a test in a forked child, under an address-space limit and
// an alarm, so that a fault that would take the machine's memory or block
// for ever fails the test instead.

#include <cstddef>
#include <functional>
#include <string>

namespace qv::imaging::test {

struct ChildResult {
    bool exited = false;  // exited normally (else killed by a signal)
    int status = 0;       // exit status, or the signal
    long peak_kib = 0;    // the child's peak resident memory
};

// body returns the exit status. memory_limit 0: no limit.
ChildResult RunInChild(const std::function<int()>& body, std::size_t memory_limit,
                       unsigned seconds);

// True when built with a sanitizer, which reserves address space of its own.
bool Sanitized();

}  // namespace qv::imaging::test
