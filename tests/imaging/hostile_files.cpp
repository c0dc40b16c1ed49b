/*
 * Writes small files whose headers declare very large pictures: a GIF and a JPEG 2000 code stream
 * built byte by byte, and a TIFF built with libtiff from one prebuilt deflate strip. Private
 * helpers append integers in a fixed byte order to a vector, and Save writes the vector to disk.
 * Failures to write or compress throw std::runtime_error. WriteHostileFiles names four files in a
 * folder, fills each one and returns the list.
 */
#include "tests/imaging/hostile_files.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <tiffio.h>
#include <zlib.h>

namespace qv::imaging::test {
namespace {

void Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Checking the stream after write also catches a file that never opened.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Values are cut to 16 bits, so a side above 65535 would wrap; 14000 fits.
void Le16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(std::uint8_t(v & 0xFF)), b.push_back(std::uint8_t(v >> 8 & 0xFF));
}
void Be16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(std::uint8_t(v >> 8 & 0xFF)), b.push_back(std::uint8_t(v & 0xFF));
}
void Be32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Be16(b, int(v >> 16)), Be16(b, int(v & 0xFFFF));
}

}  // namespace

void WriteHugeGif(const std::string& path, int frames, int side) {
    std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    // The logical screen is side x side.
    Le16(b, side), Le16(b, side);
    // The packed byte 0x80 sets the global-table flag with a size field of 0, which means two
    // entries. Then come a background index and an aspect byte of 0, and the two RGB entries.
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two-colour table
    for (int i = 0; i < frames; ++i) {
        // An image descriptor (0x2C) covering the whole screen from (0, 0). Its packed byte of 0
        // means no local table and no interlacing.
        b.push_back(0x2C);
        Le16(b, 0), Le16(b, 0), Le16(b, side), Le16(b, side);
        b.push_back(0);
        // Code size 2, one block: clear code then end of information.
        b.insert(b.end(), {2, 1, 0x2C, 0});
    }
    // The GIF trailer.
    b.push_back(0x3B);
    Save(path, b);
}

void WriteHugeTiff(const std::string& path, int pages, int side) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(path.c_str(), "w"), TIFFClose);
    if (!t) throw std::runtime_error("cannot write " + path);
    // One deflate stream of a whole page of zeros, about 1000 times smaller.
    const std::vector<std::uint8_t> zeros(std::size_t(side) * std::size_t(side));
    // compressBound gives the largest possible output, and the vector is then cut to the size
    // compress2 reports.
    std::vector<std::uint8_t> strip(compressBound(uLong(zeros.size())));
    uLongf size = uLongf(strip.size());
    if (compress2(strip.data(), &size, zeros.data(), uLong(zeros.size()), 9) != Z_OK)
        throw std::runtime_error("deflate failed");
    strip.resize(size);
    // Each pass sets the tags of a new directory. TIFFWriteDirectory finishes that page, so the
    // same strip is reused for every page.
    for (int p = 0; p < pages; ++p) {
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, side);
        TIFFSetField(t.get(), TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // A raw strip skips libtiff's encoder, so the bytes must already be a deflate stream,
        // which compress2 produces.
        TIFFWriteRawStrip(t.get(), 0, strip.data(), tmsize_t(strip.size()));
        TIFFWriteDirectory(t.get());
    }
}

void WriteTruncatedJpeg2000(const std::string& path, int side) {
    std::vector<std::uint8_t> b = {0xFF, 0x4F};  // start of code stream
    // SIZ: one 8-bit component, one tile.
    b.insert(b.end(), {0xFF, 0x51});
    // Lsiz of 41 is 38 + 3 * 1 for one component, followed by Rsiz 0.
    Be16(b, 41), Be16(b, 0);
    Be32(b, std::uint32_t(side)), Be32(b, std::uint32_t(side)), Be32(b, 0), Be32(b, 0);
    // The tile size equals the image size and the offsets are 0, so there is exactly one tile.
    Be32(b, std::uint32_t(side)), Be32(b, std::uint32_t(side)), Be32(b, 0), Be32(b, 0);
    Be16(b, 1);
    b.insert(b.end(), {7, 1, 1});
    // COD: 5 decomposition levels, 64 x 64 code blocks, reversible 5/3.
    b.insert(b.end(), {0xFF, 0x52});
    Be16(b, 12);
    b.insert(b.end(), {0, 0, 0, 1, 0, 5, 4, 4, 0, 1});
    // QCD: no quantisation, 16 sub-bands.
    b.insert(b.end(), {0xFF, 0x5C});
    // 19 is 2 length bytes + 1 style byte + 16 sub-band bytes.
    Be16(b, 19);
    b.push_back(0x40);
    for (int i = 0; i < 16; ++i) b.push_back(0x48);
    // One tile part whose data ends at once.
    b.insert(b.end(), {0xFF, 0x90});
    // A tile-part header of length 10 for tile 0, with Psot 0, which makes the tile part run to
    // the end of the stream. SOD and a few data bytes follow, with no end marker.
    Be16(b, 10), Be16(b, 0), Be32(b, 0);
    b.insert(b.end(), {0, 1, 0xFF, 0x93, 0xC0, 0x80, 0x00, 0x12});
    Save(path, b);
}

std::vector<HostileFile> WriteHostileFiles(const std::string& folder) {
    // The names describe the sizes passed in the calls below, so the two must change together.
    std::vector<HostileFile> files = {
        {"GIF, 5 frames of 14000 x 14000", folder + "/huge-frames.gif"},
        {"TIFF, 5 pages of 10000 x 10000", folder + "/huge-pages.tif"},
        {"TIFF, 50 pages of 4000 x 4000", folder + "/many-pages.tif"},
        {"JPEG 2000, 10000 x 10000, cut short", folder + "/truncated.j2k"},
    };
    WriteHugeGif(files[0].path, 5, 14000);
    WriteHugeTiff(files[1].path, 5, 10000);
    WriteHugeTiff(files[2].path, 50, 4000);
    WriteTruncatedJpeg2000(files[3].path, 10000);
    return files;
}

}  // namespace qv::imaging::test
