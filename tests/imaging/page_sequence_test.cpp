// Pages of many-page files (TIFF pages, DICOM and GIF frames) taken one after
// another go on from the page taken last: every page still comes out right,
// in order or not, within the file's pixel budget as a fresh read would
// have it, and a file changed between two pages is read anew.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>
#include <gif_lib.h>
#include <tiffio.h>

#include "platform/imaging/page_loader.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

// Page p: (4 + p % 3) x 3 pixels, all of the colour Shade(seed, p).
int PageWidth(int p) {
    return 4 + p % 3;
}
std::array<int, 3> Shade(int seed, int p) {
    return {(seed + 13 * p) % 256, 255 - p % 256, seed};
}

void WriteTiff(const std::string& path, int pages, int seed) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(path.c_str(), "w"), TIFFClose);
    ASSERT_TRUE(t) << path;
    for (int p = 0; p < pages; ++p) {
        const int w = PageWidth(p);
        const auto rgb = Shade(seed, p);
        std::vector<std::uint8_t> strip;
        for (int i = 0; i < w * 3; ++i)
            strip.insert(strip.end(),
                         {std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2])});
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, 3);
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, 3);
        TIFFSetField(t.get(), TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFWriteEncodedStrip(t.get(), 0, strip.data(), tmsize_t(strip.size()));
        TIFFWriteDirectory(t.get());
    }
}

// RGB frames of 5 x 3, frame p of the colour Shade(seed, p) (every frame of
// a DICOM file has the same size).
void WriteDicom(const std::string& path, int frames, int seed) {
    gdcm::Trace::SetWarning(false);
    gdcm::ImageWriter writer;
    gdcm::Image& image = writer.GetImage();
    image.SetNumberOfDimensions(frames > 1 ? 3 : 2);
    const unsigned int dims[3] = {5, 3, unsigned(frames)};
    image.SetDimensions(dims);
    image.SetPixelFormat(gdcm::PixelFormat(3, 8, 8, 7, 0));
    image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::RGB);
    image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    std::vector<char> pixels;
    for (int p = 0; p < frames; ++p)
        for (int i = 0; i < 15; ++i)
            for (int c : Shade(seed, p)) pixels.push_back(char(c));
    gdcm::DataElement data(gdcm::Tag(0x7FE0, 0x0010));
    data.SetByteValue(pixels.data(), std::uint32_t(pixels.size()));
    image.SetDataElement(data);
    writer.SetFileName(path.c_str());
    ASSERT_TRUE(writer.Write()) << path;
}

// Frames of 5 x 3, frame p all of the colour Shade(seed, p), each with a
// colour table of its own.
void WriteGif(const std::string& path, int frames, int seed) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << path;
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, 5, 3, 1, 0, nullptr), GIF_OK);
    GifPixelType row[5] = {0, 0, 0, 0, 0};
    for (int p = 0; p < frames; ++p) {
        const auto rgb = Shade(seed, p);
        const GifColorType colours[2] = {
            {GifByteType(rgb[0]), GifByteType(rgb[1]), GifByteType(rgb[2])}, {0, 0, 0}};
        ColorMapObject* map = GifMakeMapObject(2, colours);
        EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, 5, 3, false, map), GIF_OK);
        for (int y = 0; y < 3; ++y) EXPECT_EQ(EGifPutLine(gif, row, 5), GIF_OK);
        GifFreeMapObject(map);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

struct Kind {
    const char* name;
    void (*write)(const std::string&, int, int);
    bool fixedWidth;
};
const Kind kKinds[] = {
    {"pages.tif", WriteTiff, false},
    {"frames.dcm", WriteDicom, true},
    {"frames.gif", WriteGif, true},
};

void ExpectPage(const LoadedPicture& page, int seed, int p, bool fixedWidth) {
    SCOPED_TRACE("page " + std::to_string(p));
    ASSERT_FALSE(page.placeholder);
    ASSERT_EQ(page.picture.Width(), fixedWidth ? 5 : PageWidth(p));
    ASSERT_EQ(page.picture.Height(), 3);
    const std::uint8_t* px = page.picture.Row(2) + 3 * (page.picture.Width() - 1);
    const auto rgb = Shade(seed, p);
    EXPECT_EQ((std::array<int, 3>{px[2], px[1], px[0]}), rgb);
}

TEST(PageSequence, EveryPageComesOutRightInOrderOrNot) {
    for (const Kind& kind : kKinds) {
        for (int count : {1, 3, 40}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(count) + " pages");
            const std::string path = test::TempPath(std::to_string(count) + kind.name);
            kind.write(path, count, 50);
            // By path, in order and one beyond the last.
            for (int p = 0; p < count; ++p)
                ExpectPage(LoadPicture(path, p), 50, p, kind.fixedWidth);
            EXPECT_TRUE(LoadPicture(path, count).placeholder);
            // In memory: forwards with gaps, back to the start, the last again.
            const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
            PageReader reader(bytes.data(), bytes.size(), path);
            std::vector<int> order = {0, 1, count / 2, count - 1, 0, count - 1, count - 1};
            for (int p : order)
                if (p >= 0 && p < count) ExpectPage(reader.Load(p), 50, p, kind.fixedWidth);
            EXPECT_TRUE(reader.Load(count).placeholder);
            ExpectPage(reader.LoadReduced(0, 64), 50, 0, kind.fixedWidth);
        }
    }
}

// The pixels of the pages before count towards the file's budget just as
// when the file is read from its start for each page.
TEST(PageSequence, PagesTakenInOrderKeepTheFilesPixelBudget) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = test::TempPath(std::string("budget") + kind.name);
        kind.write(path, 12, 9);
        DecodeLimits limits;
        limits.max_total_pixels = 5 * 3 * 7;  // about seven pages
        const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
        int fitted = 0;
        for (int p = 0; p < 12; ++p) {
            const LoadedPicture fresh =
                LoadPictureFromMemory(bytes.data(), bytes.size(), path, p, limits);
            const LoadedPicture kept = LoadPicture(path, p, limits);
            EXPECT_EQ(kept.placeholder, fresh.placeholder) << p;
            EXPECT_TRUE(kept.picture == fresh.picture) << p;
            fitted += fresh.placeholder ? 0 : 1;
        }
        EXPECT_GT(fitted, 3);
        EXPECT_LT(fitted, 12);
    }
}

// Between two pages the file is replaced (a new file under its name) or
// rewritten where it is: the next page comes from the new content.
TEST(PageSequence, AFileChangedBetweenTwoPagesIsReadAnew) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = test::TempPath(std::string("changed") + kind.name);
        const std::string other = test::TempPath(std::string("new") + kind.name);
        kind.write(path, 4, 10);
        ExpectPage(LoadPicture(path, 0), 10, 0, kind.fixedWidth);
        ExpectPage(LoadPicture(path, 1), 10, 1, kind.fixedWidth);
        kind.write(other, 4, 200);
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        ExpectPage(LoadPicture(path, 2), 200, 2, kind.fixedWidth);
        // Rewritten in place with more pages: the same file, another size.
        test::WriteBytes(path, [&] {
            kind.write(other, 6, 120);
            return test::ReadBytes(other);
        }());
        ExpectPage(LoadPicture(path, 3), 120, 3, kind.fixedWidth);
        ExpectPage(LoadPicture(path, 5), 120, 5, kind.fixedWidth);
        std::filesystem::remove(path);
        EXPECT_TRUE(LoadPicture(path, 4).placeholder);
    }
}

}  // namespace
}  // namespace qv::imaging
