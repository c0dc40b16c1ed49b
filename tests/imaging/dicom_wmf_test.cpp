// DICOM (through GDCM) and Windows Metafile (through libwmf), from small
// fixtures made here: DICOM files written with GDCM, a metafile written
// record by record. Enhanced Metafiles are refused with a reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <gdcmImage.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>

#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

std::array<int, 3> Rgb(const Picture& p, int x, int y) {
    const std::uint8_t* px = p.Row(y) + 3 * x;
    return {px[2], px[1], px[0]};
}

void WriteDicom(const std::string& path, unsigned int width, unsigned int height,
                unsigned int frames, gdcm::PixelFormat format,
                gdcm::PhotometricInterpretation::PIType photometric,
                const std::vector<char>& pixels) {
    gdcm::ImageWriter writer;
    gdcm::Image& image = writer.GetImage();
    image.SetNumberOfDimensions(frames > 1 ? 3 : 2);
    const unsigned int dims[3] = {width, height, frames};
    image.SetDimensions(dims);
    image.SetPixelFormat(format);
    image.SetPhotometricInterpretation(photometric);
    image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    gdcm::DataElement data(gdcm::Tag(0x7FE0, 0x0010));
    data.SetByteValue(pixels.data(), std::uint32_t(pixels.size()));
    image.SetDataElement(data);
    writer.SetFileName(path.c_str());
    ASSERT_TRUE(writer.Write()) << path;
}

TEST(Dicom, GreyFramesColourAndInvertedGrey) {
    gdcm::Trace::SetWarning(false);  // the writer's notes on what it fills in
    // Two 16-bit frames of 8 x 6: a ramp from 100 to 570, then all 1000 but
    // one pixel.
    std::vector<std::uint16_t> grey(8 * 6 * 2, 1000);
    for (int i = 0; i < 48; ++i) grey[std::size_t(i)] = std::uint16_t(100 + 10 * i);
    grey[48 + 5] = 3000;
    std::vector<char> bytes(grey.size() * 2);
    std::memcpy(bytes.data(), grey.data(), bytes.size());
    const std::string frames = test::TempPath("frames.dcm");
    WriteDicom(frames, 8, 6, 2, gdcm::PixelFormat::UINT16,
               gdcm::PhotometricInterpretation::MONOCHROME2, bytes);
    const auto pictures = LoadPictures(frames);
    ASSERT_EQ(pictures.size(), 2u);
    for (const LoadedPicture& p : pictures) {
        EXPECT_FALSE(p.placeholder);
        EXPECT_EQ(p.format, "dicom");
        EXPECT_EQ(p.picture.Width(), 8);
        EXPECT_EQ(p.picture.Height(), 6);
    }
    EXPECT_EQ(Rgb(pictures[0].picture, 0, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Rgb(pictures[0].picture, 7, 5), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Rgb(pictures[1].picture, 5, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Rgb(pictures[1].picture, 0, 0), (std::array<int, 3>{0, 0, 0}));
    const auto pages = ProbePictures(frames);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].width, 8);
    EXPECT_TRUE(LoadPicture(frames, 1).picture == pictures[1].picture);

    // Colour, 3 x 2, red in the first pixel, named by its extension only.
    std::vector<char> rgb(3 * 2 * 3, 0);
    rgb[0] = char(255);
    gdcm::PixelFormat colour(gdcm::PixelFormat::UINT8);
    colour.SetSamplesPerPixel(3);
    const std::string colour_path = test::TempPath("colour.dicom");
    WriteDicom(colour_path, 3, 2, 1, colour, gdcm::PhotometricInterpretation::RGB, rgb);
    const auto c = LoadPictures(colour_path);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(Rgb(c[0].picture, 0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Rgb(c[0].picture, 1, 0), (std::array<int, 3>{0, 0, 0}));

    // MONOCHROME1: the smallest value is white.
    std::vector<char> ramp = {0, 10, 20, 30};
    const std::string inverted = test::TempPath("inverted.v2");
    WriteDicom(inverted, 2, 2, 1, gdcm::PixelFormat::UINT8,
               gdcm::PhotometricInterpretation::MONOCHROME1, ramp);
    const auto i = LoadPictures(inverted);
    ASSERT_EQ(i.size(), 1u);
    EXPECT_EQ(Rgb(i[0].picture, 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Rgb(i[0].picture, 1, 1), (std::array<int, 3>{0, 0, 0}));

    // Cut short, or declaring an element far longer than the file (GDCM
    // would allocate it): the placeholder, at once.
    std::vector<std::uint8_t> cut = test::ReadBytes(frames);
    cut.resize(cut.size() - 40);
    std::vector<std::uint8_t> huge = test::ReadBytes(frames);
    const std::uint8_t pixel_data[] = {0xE0, 0x7F, 0x10, 0x00};
    const auto at =
        std::search(huge.begin(), huge.end(), std::begin(pixel_data), std::end(pixel_data));
    ASSERT_NE(at, huge.end());
    const std::size_t length_at = std::size_t(at - huge.begin()) + 8;  // after tag, VR, reserved
    huge[length_at + 3] = 0x7F;                                        // about 2 GB
    // A value representation GDCM would read with a 4-byte length.
    std::vector<std::uint8_t> unknown = test::ReadBytes(frames);
    const std::uint8_t rows[] = {0x28, 0x00, 0x10, 0x00, 'U', 'S'};
    const auto vr = std::search(unknown.begin(), unknown.end(), std::begin(rows), std::end(rows));
    ASSERT_NE(vr, unknown.end());
    vr[4] = 'B';
    for (const auto& bytes : {cut, huge, unknown}) {
        const auto damaged = LoadPicturesFromMemory(bytes.data(), bytes.size(), "cut.dcm");
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(damaged[0].placeholder);
    }
}

// A placeable metafile of 200 x 100 units at 96 per inch, without pen: a
// red rectangle over the left half, a blue one over the last quarter.
std::vector<std::uint8_t> Metafile() {
    std::vector<std::uint8_t> b;
    auto u16 = [&](int v) {
        b.push_back(std::uint8_t(v & 0xFF)), b.push_back(std::uint8_t(v >> 8 & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); };
    u32(0x9AC6CDD7);
    u16(0), u16(0), u16(0), u16(200), u16(100), u16(96), u32(0);
    int checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) checksum ^= b[i] | b[i + 1] << 8;
    u16(checksum);
    const std::size_t header = b.size();
    u16(1), u16(9), u16(0x0300), u32(0), u16(2), u32(8), u16(0);
    auto record = [&](int function, std::vector<int> params) {
        u32(std::uint32_t(3 + params.size())), u16(function);
        for (int p : params) u16(p);
    };
    record(0x020B, {0, 0});                  // SetWindowOrg
    record(0x020C, {100, 200});              // SetWindowExt
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // CreateBrushIndirect: solid red
    record(0x012D, {0});                     // SelectObject
    record(0x02FA, {5, 0, 0, 0, 0});         // CreatePenIndirect: no pen
    record(0x012D, {1});
    record(0x041B, {100, 100, 0, 0});        // Rectangle: bottom, right, top, left
    record(0x01F0, {0});                     // DeleteObject: the red brush
    record(0x02FC, {0, 0x0000, 0x00FF, 0});  // a blue one in its place
    record(0x012D, {0});
    record(0x041B, {100, 200, 0, 150});
    record(0x0000, {});  // end
    const std::uint32_t words = std::uint32_t((b.size() - header) / 2);
    for (int i = 0; i < 4; ++i) b[header + 6 + std::size_t(i)] = std::uint8_t(words >> (8 * i));
    return b;
}

TEST(Metafile, WmfIsDrawn) {
    const std::string path = test::TempPath("red.wmf");
    test::WriteBytes(path, Metafile());
    const auto pictures = LoadPictures(path);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_FALSE(pictures[0].placeholder);
    EXPECT_EQ(pictures[0].format, "wmf");
    const Picture& p = pictures[0].picture;
    EXPECT_EQ(p.Width(), 200);
    EXPECT_EQ(p.Height(), 100);
    EXPECT_EQ(Rgb(p, 20, 50), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Rgb(p, 125, 50), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Rgb(p, 180, 50), (std::array<int, 3>{0, 0, 255}));
    const auto pages = ProbePictures(path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 200);

    // Cut short, or declaring a largest record of gigabytes (libwmf would
    // allocate it): the placeholder, at once.
    std::vector<std::uint8_t> cut = Metafile();
    cut.resize(60);
    std::vector<std::uint8_t> huge = Metafile();
    huge[22 + 15] = 0x70;  // the header's largest record, in 16-bit words
    for (const auto& bytes : {cut, huge}) {
        const auto damaged = LoadPicturesFromMemory(bytes.data(), bytes.size(), "cut.wmf");
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(damaged[0].placeholder);
    }
}

TEST(Metafile, EnhancedMetafileIsRefusedWithAReason) {
    // The start of an EMF header record: type 1, then " EMF" at byte 40.
    std::vector<std::uint8_t> emf(108, 0);
    emf[0] = 1;
    emf[4] = 108;
    std::memcpy(emf.data() + 40, " EMF", 4);
    for (const char* name : {"picture.emf", "picture.bin", "picture.jpg", "picture.tga"}) {
        const std::string path = test::TempPath(name);
        test::WriteBytes(path, emf);
        EXPECT_TRUE(LoadPictures(path).empty()) << name;
        EXPECT_TRUE(ProbePictures(path).empty()) << name;
        EXPECT_EQ(UnsupportedFormatMessage(path),
                  "Enhanced Metafile (EMF) pictures are not supported")
            << name;
    }
    EXPECT_EQ(UnsupportedFormatMessage(test::TempPath("red.wmf")), "");
}

}  // namespace
}  // namespace qv::imaging
