#pragma once
// The length of a Windows program image (PE32+), which the Windows stub
// reads of itself to find the payload after its own bytes.
#include <cstdint>
#include <string>

namespace qv {

// The end of whatever the headers of the PE file describe: the headers, each
// section's raw data, and the certificate table when there is one. Throws
// for a file that is not a PE file.
uint64_t PeImageLength(const std::string& path);

}  // namespace qv
