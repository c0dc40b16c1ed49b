// libFuzzer target for the picture loader. The first byte picks the file
// name's extension (formats without a signature are chosen by it), the rest
// is the file. Each small picture is also written again as JPEG with the
// captured parameters (the writer must take whatever a source gave). The
// page loader then probes the same file and decodes its first page reduced
// (the probe, page-seeking and reduced-scale paths of every reader), and
// takes its first pages in order through one PageReader, each of which must
// be the page a fresh read gives (the paths that go on from the page taken
// last). Smaller
// limits than the program's keep each run within the fuzzer's memory limit;
// the code paths are the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"

namespace {

const char* const kNames[] = {
    "f.jpg", "f.png", "f.jp2",  "f.j2k",  "f.tif",  "f.gif",  "f.cr2", "f.nef",
    "f.bmp", "f.dib", "f.rle",  "f.ico",  "f.cur",  "f.pcx",  "f.dcx", "f.tga",
    "f.ppm", "f.pxm", "f.wbmp", "f.psd",  "f.raw",  "f.orf",  "f.txt", "f",
    "f.dcm", "f.wmf", "f.emf",  "f.heic", "f.avif", "f.webp", "f.jxl",
};
constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    qv::imaging::DecodeLimits limits;
    limits.max_side = 8192;
    limits.max_pixels = 4 * 1000 * 1000;
    limits.max_total_pixels = 16 * 1000 * 1000;
    const char* name = kNames[data[0] % kCount];
    const auto pictures = qv::imaging::LoadPicturesFromMemory(data + 1, size - 1, name, limits);
    const auto pages = qv::imaging::ProbePicturesFromMemory(data + 1, size - 1, name, limits);
    const int last = pages.empty() ? 0 : int(pages.size()) - 1;
    const auto reduced =
        qv::imaging::LoadReducedPictureFromMemory(data + 1, size - 1, name, last, 64, limits);
    qv::imaging::PageReader reader(data + 1, size - 1, name, limits);
    for (int i = 0; i < 4 && i <= last; ++i) {
        const auto fresh = qv::imaging::LoadPictureFromMemory(data + 1, size - 1, name, i, limits);
        const auto kept = reader.Load(i);
        if (kept.placeholder != fresh.placeholder || !(kept.picture == fresh.picture)) std::abort();
    }
    // Touch every row, so a short buffer would show; and write small pictures
    // again as the package does, with whatever parameters the source gave.
    unsigned sum = 0;
    for (const auto& p : pictures) {
        for (int y = 0; y < p.picture.Height(); ++y)
            sum += p.picture.Row(y)[0] + p.picture.Row(y)[p.picture.Width() * 3 - 1];
        if (!p.placeholder && p.picture.Width() * p.picture.Height() <= 65536)
            sum += static_cast<unsigned>(qv::imaging::EncodeJpeg(p.picture, p.params).size());
    }
    sum += reduced.picture.Empty() ? 0 : reduced.picture.Row(reduced.picture.Height() - 1)[0];
    return static_cast<int>(sum & 0);
}
