#pragma once
// Starting helper programs: found on PATH, run without a shell, so no file
// name is ever interpreted as shell syntax.
#include <optional>
#include <string>
#include <vector>

namespace qv::shell {

// The full path of a program found on PATH, or nothing.
std::optional<std::string> FindProgram(const std::string& name);

// Runs argv[0] (looked up on PATH) with the arguments and waits for it.
// Returns its exit status; 127 when it cannot be started, 128 + signal when
// a signal ended it.
int RunAndWait(const std::vector<std::string>& argv);

// Runs the program the same way with its standard input and error on
// /dev/null and returns what it wrote to standard output (at most 64 KiB),
// or nothing when it cannot be started or exits with a status other than 0.
std::optional<std::string> RunAndRead(const std::vector<std::string>& argv);

}  // namespace qv::shell
