// The JPEG loader's captured parameters and the JPEG writer of slideshow entries.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

using test::JpegSegments;
using test::Segment;

// The defaults give a baseline file with a JFIF density of 72 x 72 in dots per inch (unit 1) and
// no Adobe segment. extra segments are written after the headers libjpeg writes itself.
struct SourceOptions {
    bool progressive = false;
    int density_unit = 1;
    int x_density = 72, y_density = 72;
    bool adobe = false;
    std::vector<JpegSegment> extra;
};

// A JPEG made with libjpeg directly, the way another program would.
std::vector<std::uint8_t> MakeSourceJpeg(const Picture& picture, const SourceOptions& o) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager is set before jpeg_create_compress. libjpeg's standard error_exit ends the
    // process on an error rather than returning.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows mem; it is released with std::free after copying.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = picture.Width();
    cinfo.image_height = picture.Height();
    cinfo.input_components = 3;
    // JCS_EXT_BGR matches the blue-first layout of Picture rows, so rows are passed in without
    // conversion.
    cinfo.in_color_space = JCS_EXT_BGR;
    // jpeg_set_defaults reads in_color_space and resets density and the other settings, so it must
    // come after the colour space and before the overrides below.
    jpeg_set_defaults(&cinfo);
    // TRUE forces baseline-compatible quantisation values.
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.density_unit = static_cast<UINT8>(o.density_unit);
    cinfo.X_density = static_cast<UINT16>(o.x_density);
    cinfo.Y_density = static_cast<UINT16>(o.y_density);
    cinfo.write_Adobe_marker = o.adobe;
    // Applied after the defaults; it replaces the scan script with a progressive one.
    if (o.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers may only be written between jpeg_start_compress and the first scanline, so they
    // follow the JFIF (and Adobe) segments in the file.
    for (const JpegSegment& s : o.extra)
        jpeg_write_marker(&cinfo, s.marker, s.data.data(), static_cast<unsigned>(s.data.size()));
    for (int y = 0; y < picture.Height(); ++y) {
        // The const_cast is needed because libjpeg's row type is non-const.
        JSAMPROW row = const_cast<JSAMPROW>(picture.Row(y));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(mem, mem + size);
    std::free(mem);
    return bytes;
}

JpegSegment Seg(std::uint8_t marker, const std::string& text) {
    return JpegSegment{marker, std::vector<std::uint8_t>(text.begin(), text.end())};
}

LoadedPicture LoadOne(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    auto pictures = LoadPicturesFromMemory(bytes.data(), bytes.size(), name);
    // EXPECT rather than ASSERT, because this helper returns a value; an empty list yields a
    // default LoadedPicture.
    EXPECT_EQ(pictures.size(), 1u);
    if (pictures.empty()) return {};
    return std::move(pictures[0]);
}

const Segment* Find(const std::vector<Segment>& segments, std::uint8_t marker) {
    // Returns the first segment with the marker, or nullptr when there is none.
    for (const Segment& s : segments)
        if (s.marker == marker) return &s;
    return nullptr;
}

int Count(const std::vector<Segment>& segments, std::uint8_t marker) {
    int n = 0;
    // The comparison adds 1 for each match.
    for (const Segment& s : segments) n += s.marker == marker;
    return n;
}

// The quality-80 table of the standard: (base * 40 + 50) / 100, at least 1.
std::vector<int> Quality80(const unsigned int* base) {
    std::vector<int> table(64);
    // Quality 80 scales by 40 percent: base 16 gives (640 + 50) / 100 = 6, and base 99 gives 40.
    // The table stays in natural row order.
    for (int i = 0; i < 64; ++i) table[i] = std::clamp(int((base[i] * 40 + 50) / 100), 1, 255);
    return table;
}

// Both tables are in natural row order, matching Quality80's output and the un-zigzagged tables
// below.
const unsigned int kStdLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const unsigned int kStdChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Checks the settings every slideshow entry is written with.
void ExpectEntryEncoding(const std::vector<std::uint8_t>& file, bool progressive, int dpi) {
    // The file must hold at least SOI and the start of one marker.
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    const auto segments = JpegSegments(file);
    ASSERT_FALSE(segments.empty());
    // JFIF first, in dots per inch.
    ASSERT_EQ(segments[0].marker, 0xE0);
    ASSERT_GE(segments[0].data.size(), 12u);
    EXPECT_EQ(std::memcmp(segments[0].data.data(), "JFIF\0", 5), 0);
    // JFIF payload layout: "JFIF\0" (5 bytes), version (2), the unit at byte 7, then big-endian X
    // and Y densities at 8 and 10.
    EXPECT_EQ(segments[0].data[7], 1);
    EXPECT_EQ(segments[0].data[8] << 8 | segments[0].data[9], dpi);
    EXPECT_EQ(segments[0].data[10] << 8 | segments[0].data[11], dpi);
    EXPECT_EQ(Count(segments, 0xEE), 0);  // no Adobe segment
    // Baseline or progressive, three components, 4:2:0.
    const Segment* sof = Find(segments, progressive ? 0xC2 : 0xC0);
    ASSERT_NE(sof, nullptr) << "no SOF" << (progressive ? 2 : 0);
    EXPECT_EQ(Find(segments, progressive ? 0xC0 : 0xC2), nullptr);
    EXPECT_EQ(Find(segments, 0xC1), nullptr);
    // The frame payload is precision (1), height (2), width (2) and component count (1), followed
    // by 3 bytes per component: id, sampling and table. data[7] is the first component's sampling,
    // where 0x22 means 2 x 2 (4:2:0), and the other two are 0x11.
    ASSERT_EQ(sof->data.size(), 6u + 9u);
    EXPECT_EQ(sof->data[0], 8);
    EXPECT_EQ(sof->data[5], 3);
    EXPECT_EQ(sof->data[6 + 1], 0x22);
    EXPECT_EQ(sof->data[9 + 1], 0x11);
    EXPECT_EQ(sof->data[12 + 1], 0x11);
    // Quality 80 of the standard tables (stored in zigzag order).
    static const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    std::vector<std::vector<int>> tables(2);
    for (const Segment& s : segments) {
        if (s.marker != 0xDB) continue;
        // One DQT segment can hold several tables. Each takes 65 bytes: a precision and id byte,
        // then 64 entries.
        for (std::size_t p = 0; p + 65 <= s.data.size(); p += 65) {
            const int id = s.data[p] & 15;
            ASSERT_EQ(s.data[p] >> 4, 0);  // 8-bit entries
            ASSERT_LT(id, 2);
            tables[id].resize(64);
            // kZigzag[i] is the natural position of the i-th stored coefficient.
            for (int i = 0; i < 64; ++i) tables[id][kZigzag[i]] = s.data[p + 1 + i];
        }
    }
    EXPECT_EQ(tables[0], Quality80(kStdLuminance));
    EXPECT_EQ(tables[1], Quality80(kStdChrominance));
    // The standard Huffman tables: DC luminance has 12 symbols of lengths
    // 0 1 5 1 1 1 1 1 1 0 0 0 ... (libjpeg always optimises the tables of a
    // progressive file: its progressive encoder has no standard tables).
    if (progressive) return;
    // Only the first DHT segment is checked. Its first byte, 0x00, is DC table 0, followed by its
    // 16 code-length counts.
    const Segment* dht = Find(segments, 0xC4);
    ASSERT_NE(dht, nullptr);
    EXPECT_EQ(dht->data[0], 0x00);
    const std::uint8_t kDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&dht->data[1], kDcCounts, 16), 0);
}

TEST(JpegWriter, PictureWithoutSourceIsBaselineQuality80At300Dpi) {
    const Picture picture = test::Gradient(67, 45);
    // Default parameters must give a baseline file at 300 dpi.
    const auto bytes = EncodeJpeg(picture, EncoderParams{});
    ExpectEntryEncoding(bytes, false, 300);
    const LoadedPicture back = LoadOne(bytes, "x.jpg");
    EXPECT_FALSE(back.placeholder);
    EXPECT_EQ(back.format, "jpeg");
    ASSERT_EQ(back.picture.Width(), 67);
    ASSERT_EQ(back.picture.Height(), 45);
    // The encoding is lossy, so each channel may differ by up to 39.
    EXPECT_LT(test::MaxDifference(back.picture, picture), 40);
    EXPECT_FALSE(back.params.progressive);
    EXPECT_EQ(back.params.dpi_x, 300);
}

TEST(JpegWriter, WritesAFileAndReportsFailures) {
    const std::string path = test::TempPath("written.jpg");
    WriteJpeg(test::Gradient(16, 16), EncoderParams{}, path);
    // The file and the in-memory encoding must be byte for byte equal, which requires the encoder
    // to give the same output on every run.
    EXPECT_EQ(test::ReadBytes(path), EncodeJpeg(test::Gradient(16, 16), EncoderParams{}));
    EXPECT_THROW(
        WriteJpeg(test::Gradient(16, 16), EncoderParams{}, test::TempPath("no/such/folder.jpg")),
        std::runtime_error);
    EXPECT_THROW(WriteJpeg(Picture(), EncoderParams{}, test::TempPath("empty.jpg")),
                 std::runtime_error);
}

TEST(JpegLoader, CapturesSegmentsDensityAndMode) {
    SourceOptions o;
    o.x_density = 72;
    o.y_density = 96;
    // The length argument keeps the embedded zero bytes; a plain literal would end at the first
    // NUL.
    o.extra = {Seg(0xE1, std::string("Exif\0\0MM\0*", 10) + "payload"), Seg(0xFE, "a comment"),
               Seg(0xE2, "ICC_PROFILE")};
    const LoadedPicture p = LoadOne(MakeSourceJpeg(test::Gradient(40, 30), o), "a.jpg");
    EXPECT_FALSE(p.placeholder);
    EXPECT_FALSE(p.params.progressive);
    EXPECT_EQ(p.params.dpi_x, 72);
    EXPECT_EQ(p.params.dpi_y, 96);
    // Four segments in write order: libjpeg's own JFIF segment, then the three extras.
    ASSERT_EQ(p.params.segments.size(), 4u);
    EXPECT_EQ(p.params.segments[0].marker, 0xE0);  // the source's JFIF segment
    EXPECT_EQ(p.params.segments[1], o.extra[0]);
    EXPECT_EQ(p.params.segments[2], o.extra[1]);
    EXPECT_EQ(p.params.segments[3], o.extra[2]);
}

TEST(JpegLoader, DensityInDotsPerCentimetreAndMissingDensity) {
    SourceOptions o;
    o.density_unit = 2;
    // 118 dots per centimetre times 2.54 is 299.72, which rounds to 300.
    o.x_density = o.y_density = 118;  // 299.72 dpi
    EXPECT_EQ(LoadOne(MakeSourceJpeg(test::Gradient(8, 8), o), "a.jpg").params.dpi_x, 300);
    // Unit 0 gives only an aspect ratio, so the loader falls back to 300.
    o.density_unit = 0;  // aspect ratio only
    o.x_density = o.y_density = 1;
    EXPECT_EQ(LoadOne(MakeSourceJpeg(test::Gradient(8, 8), o), "a.jpg").params.dpi_x, 300);
}

// An Exif segment as a camera writes it (big-endian), with a resolution.
JpegSegment ExifWithResolution(std::uint32_t x, std::uint32_t y, std::uint16_t unit) {
    // The directory at offset 8 takes 2 + 3 * 12 + 4 = 42 bytes and ends at 50. The two 8-byte
    // rationals therefore sit at 50 and 58, matching the entries below.
    std::vector<std::uint8_t> d = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
    auto u16 = [&](int v) { d.push_back(std::uint8_t(v >> 8)), d.push_back(std::uint8_t(v)); };
    auto u32 = [&](std::uint32_t v) { u16(int(v >> 16)), u16(int(v & 0xFFFF)); };
    u16(3);                                // entries of the first directory
    u16(0x011A), u16(5), u32(1), u32(50);  // XResolution at 50
    u16(0x011B), u16(5), u32(1), u32(58);  // YResolution at 58
    // ResolutionUnit is a SHORT left in the first half of its value field.
    u16(0x0128), u16(3), u32(1), u16(unit), u16(0);
    u32(0);  // no next directory
    // The rationals x/1 and y/1, placed at offsets 50 and 58.
    u32(x), u32(1), u32(y), u32(1);
    return JpegSegment{0xE1, d};
}

TEST(JpegLoader, DensityFromExifWhenJfifHasNone) {
    SourceOptions o;
    o.density_unit = 0;
    o.x_density = o.y_density = 1;
    o.extra = {ExifWithResolution(180, 240, 2)};
    LoadedPicture p = LoadOne(MakeSourceJpeg(test::Gradient(8, 8), o), "cam.jpg");
    EXPECT_EQ(p.params.dpi_x, 180);
    EXPECT_EQ(p.params.dpi_y, 240);
    // Unit 3 is per centimetre: 100 * 2.54 = 254.
    o.extra = {ExifWithResolution(100, 100, 3)};  // per centimetre
    EXPECT_EQ(LoadOne(MakeSourceJpeg(test::Gradient(8, 8), o), "cam.jpg").params.dpi_x, 254);
    // A JFIF density in dots per inch wins.
    o.density_unit = 1;
    o.x_density = o.y_density = 96;
    EXPECT_EQ(LoadOne(MakeSourceJpeg(test::Gradient(8, 8), o), "cam.jpg").params.dpi_x, 96);
    // A damaged Exif segment changes nothing.
    o.density_unit = 0;
    JpegSegment bad = ExifWithResolution(180, 180, 2);
    // Byte 13 is the low byte of the directory offset (bytes 10 to 13, after the six Exif bytes,
    // the byte-order mark and 42). Setting it to 200 points past the segment, so the 300 fallback
    // remains.
    bad.data[13] = 200;  // directory offset past the end
    o.extra = {bad};
    EXPECT_EQ(LoadOne(MakeSourceJpeg(test::Gradient(8, 8), o), "cam.jpg").params.dpi_x, 300);
}

// A JPEG source with an APP1 segment keeps that segment when saved.
TEST(EntryEncoding, JpegSourceWithApp1KeepsIt) {
    SourceOptions o;
    o.x_density = o.y_density = 180;
    // The source carries an Adobe segment that must not reach the written file.
    o.adobe = true;
    const JpegSegment app1 = Seg(0xE1, std::string("Exif\0\0II*\0", 10) + "camera data");
    const JpegSegment com = Seg(0xFE, "made by a camera");
    const JpegSegment jfxx = Seg(0xE0, std::string("JFXX\0\x10", 6));
    o.extra = {app1, com, jfxx};
    const LoadedPicture p = LoadOne(MakeSourceJpeg(test::Gradient(64, 48), o), "cam.jpg");
    const std::string path = test::TempPath("1_Image.jpg");
    // The params passed in carry the source's segments and its 180 dpi density into the new file.
    WriteJpeg(p.picture, p.params, path);
    const auto written = test::ReadBytes(path);
    ExpectEntryEncoding(written, false, 180);
    const auto segments = JpegSegments(written);
    // JFIF of our own, then the source's segments in order, without its
    // first JFIF segment and without APP14.
    ASSERT_GE(segments.size(), 4u);
    EXPECT_EQ(segments[1].marker, 0xE1);
    EXPECT_EQ(segments[1].data, app1.data);
    EXPECT_EQ(segments[2].marker, 0xFE);
    EXPECT_EQ(segments[2].data, com.data);
    EXPECT_EQ(segments[3].marker, 0xE0);
    EXPECT_EQ(segments[3].data, jfxx.data);
    // Two APP0 segments: the writer's own JFIF and the JFXX kept from the source.
    EXPECT_EQ(Count(segments, 0xE0), 2);
    EXPECT_EQ(Count(segments, 0xEE), 0);
}

// A progressive JPEG source is saved progressive.
TEST(EntryEncoding, ProgressiveSourceIsSavedProgressive) {
    SourceOptions o;
    o.progressive = true;
    const LoadedPicture p = LoadOne(MakeSourceJpeg(test::Gradient(50, 50), o), "p.jpg");
    EXPECT_TRUE(p.params.progressive);
    // progressive in the params selects SOF2; the density of 72 comes from the source's JFIF
    // segment.
    const auto written = EncodeJpeg(p.picture, p.params);
    ExpectEntryEncoding(written, true, 72);
    // And a progressive file made by ImageMagick, read from disk.
    const std::string source = test::TempPath("prog_im.jpg");
    // -interlace JPEG makes ImageMagick write a progressive file.
    test::Convert("-size 40x30 gradient:red-blue -interlace JPEG -quality 90 " + source);
    auto loaded = LoadPictures(source);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].params.progressive);
}

// A PNG source is saved as a baseline JPEG of quality 80 with 4:2:0
// subsampling.
TEST(EntryEncoding, PngSourceIsSavedBaselineQuality80With420) {
    const std::string source = test::TempPath("source.png");
    test::Convert("-size 64x40 gradient:green-yellow " + source);
    auto loaded = LoadPictures(source);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].format, "png");
    EXPECT_FALSE(loaded[0].params.progressive);
    EXPECT_TRUE(loaded[0].params.segments.empty());
    const std::string path = test::TempPath("2_Image.jpg");
    WriteJpeg(loaded[0].picture, loaded[0].params, path);
    const auto written = test::ReadBytes(path);
    ExpectEntryEncoding(written, false, loaded[0].params.dpi_x);
    // Nine segments in all, since the walk stops at SOS: one JFIF, two DQT, one SOF, four DHT and
    // one SOS. This leaves no room for any other segment.
    EXPECT_EQ(JpegSegments(written).size(), 1u + 2 + 1 + 4 + 1);  // JFIF DQT×2 SOF DHT×4 SOS
}

TEST(JpegLoader, GreyAndCmykSources) {
    const std::string grey = test::TempPath("grey.jpg");
    test::Convert("-size 20x10 gradient:black-white -colorspace Gray " + grey);
    auto g = LoadPictures(grey);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_FALSE(g[0].placeholder);
    // For a grey source, the blue and red bytes of a pixel must be equal.
    EXPECT_EQ(g[0].picture.Row(9)[0], g[0].picture.Row(9)[2]);
    const std::string cmyk = test::TempPath("cmyk.jpg");
    test::Convert("-size 20x10 xc:red -colorspace CMYK " + cmyk);
    auto c = LoadPictures(cmyk);
    ASSERT_EQ(c.size(), 1u);
    ASSERT_FALSE(c[0].placeholder);
    // Row(5) + 30 is pixel 10 of row 5, three bytes per pixel. The checks allow 30 levels of slack
    // after the CMYK conversion.
    const std::uint8_t* px = c[0].picture.Row(5) + 30;
    EXPECT_LT(px[0], 30);   // blue
    EXPECT_LT(px[1], 30);   // green
    EXPECT_GT(px[2], 225);  // red
}

TEST(JpegLoader, DamagedFilesGiveThePlaceholder) {
    auto bytes = MakeSourceJpeg(test::Gradient(64, 64), SourceOptions{});
    // Truncated in the middle of the image data.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    LoadedPicture p = LoadOne(cut, "cut.jpg");
    EXPECT_TRUE(p.placeholder);
    EXPECT_EQ(p.format, "jpeg");
    // The placeholder has its own size, 256 wide, not the source's 64.
    EXPECT_EQ(p.picture.Width(), 256);
    // Only the end-of-image marker missing: the picture is whole.
    std::vector<std::uint8_t> no_eoi(bytes.begin(), bytes.end() - 2);
    EXPECT_FALSE(LoadOne(no_eoi, "x.jpg").placeholder);
    // An absurd size in the frame header: refused before allocating.
    auto big = bytes;
    // Finds the first SOF0. Its height sits at i + 5 and i + 6 and its width at i + 7 and i + 8,
    // after the marker, length and precision bytes; 0xF0F0 is 61680.
    for (std::size_t i = 2; i + 9 < big.size(); ++i)
        if (big[i] == 0xFF && big[i + 1] == 0xC0) {
            big[i + 5] = big[i + 6] = big[i + 7] = big[i + 8] = 0xF0;  // 61680 x 61680
            break;
        }
    EXPECT_TRUE(LoadOne(big, "big.jpg").placeholder);
    // A progressive file cut in the middle of a scan.
    SourceOptions progressive;
    progressive.progressive = true;
    auto p_bytes = MakeSourceJpeg(test::Gradient(64, 64), progressive);
    // Cutting at two thirds of the file leaves it partway through the scans.
    p_bytes.resize(p_bytes.size() * 2 / 3);
    EXPECT_TRUE(LoadOne(p_bytes, "cut.jpg").placeholder);
    // Only a signature; and a file named .jpg that holds something else.
    const std::vector<std::uint8_t> sig = {0xFF, 0xD8, 0xFF};
    // A bare JPEG signature under a name with no extension still yields one placeholder.
    EXPECT_TRUE(LoadOne(sig, "noext").placeholder);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // A .jpg name with other content yields a placeholder, unlike the .txt case below, which
    // yields nothing.
    EXPECT_TRUE(LoadOne(text, "text.jpg").placeholder);
}

TEST(Loader, UnrecognisedAndMissingFilesGiveNothing) {
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_TRUE(LoadPicturesFromMemory(text.data(), text.size(), "notes.txt").empty());
    // A null buffer of size 0 gives an empty list.
    EXPECT_TRUE(LoadPicturesFromMemory(nullptr, 0, "empty").empty());
    EXPECT_TRUE(LoadPictures(test::TempPath("does-not-exist.jpg")).empty());
    // A directory path gives nothing either.
    EXPECT_TRUE(LoadPictures(test::TempDir()).empty());  // a folder
}

TEST(JpegLoader, JpegOnlyLoaderOfTheCoreLibrary) {
    const std::string good = test::TempPath("core.jpg");
    WriteJpeg(test::Gradient(20, 10), EncoderParams{}, good);
    // The JPEG-only loader handles a whole file, a cut file (placeholder) and a PNG (nothing).
    auto pictures = LoadJpegPictures(good);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].picture.Width(), 20);
    EXPECT_FALSE(pictures[0].placeholder);
    auto bytes = test::ReadBytes(good);
    bytes.resize(bytes.size() / 2);
    test::WriteBytes(test::TempPath("core_cut.jpg"), bytes);
    pictures = LoadJpegPictures(test::TempPath("core_cut.jpg"));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].placeholder);
    const std::string png = test::TempPath("core.png");
    test::Convert("-size 4x4 xc:red " + png);
    EXPECT_TRUE(LoadJpegPictures(png).empty());
}

TEST(Loader, ContentDecidesBeforeExtension) {
    const auto bytes = EncodeJpeg(test::Gradient(10, 10), EncoderParams{});
    // JPEG bytes under a .png name must be reported as jpeg and decoded fully.
    const LoadedPicture p = LoadOne(bytes, "misnamed.png");
    EXPECT_EQ(p.format, "jpeg");
    EXPECT_FALSE(p.placeholder);
}

}  // namespace
}  // namespace qv::imaging
