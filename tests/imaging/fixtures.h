#pragma once
// Test helpers: a private temporary folder, ImageMagick's convert, bytes of
// files, and the segments of a JPEG file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/picture.h"

namespace qv::imaging::test {

// A folder made for this test program, removed at exit.
const std::string& TempDir();
std::string TempPath(const std::string& name);

// Runs convert with these arguments (a shell command line); fails the test
// with the command's output when it does not succeed.
void Convert(const std::string& args);
// Runs any shell command; returns its exit status.
int Run(const std::string& command);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A picture with a different colour in every pixel.
Picture Gradient(int width, int height);

// One marker segment of a JPEG file up to the first SOS.
struct Segment {
    std::uint8_t marker;
    std::vector<std::uint8_t> data;  // without the length field
};
std::vector<Segment> JpegSegments(const std::vector<std::uint8_t>& file);

// Largest difference of any channel.
int MaxDifference(const Picture& a, const Picture& b);

}  // namespace qv::imaging::test
