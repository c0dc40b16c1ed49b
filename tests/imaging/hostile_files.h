#pragma once
// Small files that claim huge pictures, made byte by byte (or with libtiff):
// the loader must answer them within a desktop's memory. Shared by the tests
// and the imaging benchmark, which prints the peak memory of each.

#include <string>
#include <vector>

namespace qv::imaging::test {

// A GIF of `frames` frames of side x side pixels, each with almost no data.
void WriteHugeGif(const std::string& path, int frames, int side);
// A TIFF of `pages` grey pages of side x side, each a single deflate strip
// cut short after a few bytes.
void WriteHugeTiff(const std::string& path, int pages, int side);
// A JPEG 2000 code stream of one side x side grey component whose tile data
// ends after a few bytes.
void WriteTruncatedJpeg2000(const std::string& path, int side);

struct HostileFile {
    std::string name;
    std::string path;
};
// The four files of the audit, written into folder.
std::vector<HostileFile> WriteHostileFiles(const std::string& folder);

}  // namespace qv::imaging::test
