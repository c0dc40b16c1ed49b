#pragma once
// The error a sound device raises when a song cannot be opened or decoded.
// Callers that show "File Error! " + path catch exactly this type.

#include <stdexcept>
#include <string>

namespace qv::audio {

class DeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace qv::audio
