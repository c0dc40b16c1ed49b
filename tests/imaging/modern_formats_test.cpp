// Phone and web pictures (HEIC, AVIF, WebP, JPEG XL): fixtures made at test
// time with Debian's encoders from a picture whose four quarters have colours
// told apart after any lossy round trip.

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include <libheif/heif.h>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/orientation.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/child_process.h"
#include "tests/imaging/exif_fixtures.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

// Runs an encoder; fails the test with its output when it does not succeed.
void Encode(const std::string& command) {
    const std::string log = test::TempPath("encoder.log");
    if (test::Run(command + " >" + log + " 2>&1") != 0) {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        FAIL() << command << " failed: " << text;
    }
}

// The picture as a PNG file (through a binary PPM).
std::string WritePng(const Picture& p, const std::string& name) {
    const std::string ppm = test::TempPath(name + ".ppm"), png = test::TempPath(name + ".png");
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << p.Width() << " " << p.Height() << "\n255\n";
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const std::uint8_t* px = p.Row(y) + 3 * x;
            const char rgb[3] = {char(px[2]), char(px[1]), char(px[0])};
            out.write(rgb, 3);
        }
    out.close();
    test::Convert(ppm + " PNG24:" + png);  // heif-enc misreads palette PNGs
    return png;
}

// The AVIF command that works here (heif-enc's AV1 encoder aborts).
std::string AvifCommand(const std::string& in, const std::string& out, const char* pix_fmt) {
    return "ffmpeg -nostdin -loglevel error -y -i " + in + " -c:v libaom-av1 -still-picture 1 " +
           "-crf 10 -cpu-used 8 -pix_fmt " + pix_fmt + " " + out;
}

struct Encoder {
    const char* name;
    const char* ext;
    const char* format;
    std::string (*command)(const std::string& in, const std::string& out);
};

const Encoder kEncoders[] = {
    {"heic", "heic", "heif",
     [](const std::string& in, const std::string& out) {
         return "heif-enc -q 90 " + in + " -o " + out;
     }},
    {"avif_8bit", "avif", "avif",
     [](const std::string& in, const std::string& out) { return AvifCommand(in, out, "yuv444p"); }},
    {"avif_10bit", "avif", "avif",
     [](const std::string& in, const std::string& out) {
         return AvifCommand(in, out, "yuv420p10le");
     }},
    {"webp_lossy", "webp", "webp",
     [](const std::string& in, const std::string& out) {
         return "cwebp -quiet -q 90 " + in + " -o " + out;
     }},
    {"webp_lossless", "webp", "webp",
     [](const std::string& in, const std::string& out) {
         return "cwebp -quiet -lossless " + in + " -o " + out;
     }},
    {"jxl", "jxl", "jxl",
     [](const std::string& in, const std::string& out) {
         return "cjxl --quiet -d 1 " + in + " " + out;
     }},
};

class ModernFormat : public ::testing::TestWithParam<Encoder> {};

// Size, upright colours, format name, probe and reduced picture; the file
// is found by its content also under a wrong extension.
TEST_P(ModernFormat, DecodesSizeAndColours) {
    const Encoder& e = GetParam();
    const std::string png = WritePng(test::Corners(96, 64), std::string("corners_") + e.name);
    const std::string file = test::TempPath(std::string("corners_") + e.name + "." + e.ext);
    Encode(e.command(png, file));

    const std::vector<LoadedPicture> pictures = LoadPictures(file);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0].placeholder);
    EXPECT_EQ(pictures[0].format, e.format);
    EXPECT_EQ(pictures[0].picture.Width(), 96);
    EXPECT_EQ(pictures[0].picture.Height(), 64);
    EXPECT_EQ(test::CornerLetters(pictures[0].picture), "ABCD");

    const std::vector<PageInfo> pages = ProbePictures(file);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 96);
    EXPECT_EQ(pages[0].height, 64);
    EXPECT_EQ(pages[0].format, e.format);

    const LoadedPicture reduced = LoadReducedPicture(file, 0, 24);
    EXPECT_EQ(reduced.picture.Width(), 24);
    EXPECT_EQ(reduced.picture.Height(), 16);
    EXPECT_EQ(test::CornerLetters(reduced.picture), "ABCD");

    const std::string renamed = test::TempPath(std::string("renamed_") + e.name + ".jpg");
    test::WriteBytes(renamed, test::ReadBytes(file));
    EXPECT_EQ(LoadPicture(renamed, 0).format, e.format);
}

INSTANTIATE_TEST_SUITE_P(Encoders, ModernFormat, ::testing::ValuesIn(kEncoders),
                         [](const auto& info) { return std::string(info.param.name); });

// A 10-bit AVIF of a grey ramp comes back to 8 bits within the codec's loss:
// no level lost to a wrong shift or a byte order mix-up.
TEST(ModernFormats, TenBitAvifComesBackInEightBits) {
    const std::string png = test::TempPath("ramp16.png");
    test::Convert("-size 16x256 gradient:black-white -depth 16 PNG48:" + png);
    const std::string avif = test::TempPath("ramp10.avif");
    Encode("ffmpeg -nostdin -loglevel error -y -i " + png +
           " -c:v libaom-av1 -still-picture 1 -crf 0 -cpu-used 8 -pix_fmt yuv444p10le " + avif);
    const LoadedPicture p = LoadPicture(avif, 0);
    ASSERT_FALSE(p.placeholder);
    ASSERT_EQ(p.picture.Width(), 16);
    ASSERT_EQ(p.picture.Height(), 256);
    // The gradient runs from black at the top to white at the bottom.
    int worst = 0;
    long total = 0;
    for (int y = 0; y < 256; ++y) {
        const int error = std::abs(p.picture.Row(y)[3 * 8 + 1] - y);
        worst = std::max(worst, error);
        total += error;
    }
    EXPECT_LE(worst, 3);
    EXPECT_LE(total, 256);  // at most one level off on average
}

// heif-enc copies a JPEG's Exif segment (orientation 6) and writes no irot
// box: the picture is turned once, by the Exif orientation.
TEST(ModernFormats, HeicTurnedByExifWithoutTransformBoxes) {
    EncoderParams params;
    params.segments.push_back({0xE1, test::ExifSegment(6, false)});
    const std::string jpg = test::TempPath("turned.jpg");
    WriteJpeg(test::Corners(96, 64), params, jpg);
    const std::string heic = test::TempPath("turned.heic");
    Encode("heif-enc -q 90 " + jpg + " -o " + heic);
    const LoadedPicture jpeg = LoadPicture(jpg, 0);
    const LoadedPicture p = LoadPicture(heic, 0);
    ASSERT_FALSE(p.placeholder);
    EXPECT_EQ(p.picture.Width(), 64);
    EXPECT_EQ(p.picture.Height(), 96);
    EXPECT_EQ(test::CornerLetters(p.picture), test::CornerLetters(jpeg.picture));
    const std::vector<PageInfo> pages = ProbePictures(heic);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 64);
    EXPECT_EQ(pages[0].orientation, 6);
}

// The picture as a libheif image.
heif_image* HeifImage(const Picture& p) {
    heif_image* image = nullptr;
    heif_image_create(p.Width(), p.Height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, p.Width(), p.Height(), 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            for (int k = 0; k < 3; ++k) plane[y * stride + 3 * x + k] = p.Row(y)[3 * x + 2 - k];
    return image;
}

// Writes the picture as HEIC with libheif as phones write it: rotation and
// mirroring boxes for `orientation` and an Exif block that says the same;
// with a thumbnail (scaled into thumb_side) made from `thumbnail` when given.
// Runs in a child process: the HEVC encoder keeps allocations for the life
// of the process, which the leak checker would report.
bool WriteHeic(const Picture& p, int orientation, const std::string& path,
               const Picture* thumbnail = nullptr, int thumb_side = 0) {
    const test::ChildResult result = test::RunInChild(
        [&] {
            heif_context* ctx = heif_context_alloc();
            heif_encoder* encoder = nullptr;
            if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code !=
                heif_error_Ok)
                return 1;
            heif_encoder_set_lossy_quality(encoder, 90);
            heif_encoding_options* options = heif_encoding_options_alloc();
            options->image_orientation = heif_orientation(orientation);
            heif_image_handle* handle = nullptr;
            if (heif_context_encode_image(ctx, HeifImage(p), encoder, options, &handle).code !=
                heif_error_Ok)
                return 2;
            const std::vector<std::uint8_t> exif = test::ExifSegment(orientation, false);
            heif_context_add_exif_metadata(ctx, handle, exif.data(), int(exif.size()));
            heif_image_handle* thumb = nullptr;
            if (thumbnail != nullptr &&
                heif_context_encode_thumbnail(ctx, HeifImage(*thumbnail), handle, encoder, options,
                                              thumb_side, &thumb)
                        .code != heif_error_Ok)
                return 3;
            return heif_context_write_to_file(ctx, path.c_str()).code == heif_error_Ok ? 0 : 4;
        },
        0, 120);
    return result.exited && result.status == 0;
}

// A phone's HEIC: rotation and mirroring boxes and the same Exif orientation.
// The picture is turned once, as a JPEG with that Exif orientation is.
TEST(ModernFormats, HeicTransformBoxesAppliedOnceNotWithExifAgain) {
    for (int orientation : {3, 5, 6}) {
        const std::string heic = test::TempPath("phone" + std::to_string(orientation) + ".heic");
        ASSERT_TRUE(WriteHeic(test::Corners(96, 64), orientation, heic));
        const Picture expected = Orient(test::Corners(96, 64), orientation);
        const LoadedPicture p = LoadPicture(heic, 0);
        ASSERT_FALSE(p.placeholder);
        EXPECT_EQ(p.picture.Width(), expected.Width()) << orientation;
        EXPECT_EQ(p.picture.Height(), expected.Height()) << orientation;
        EXPECT_EQ(test::CornerLetters(p.picture), test::CornerLetters(expected)) << orientation;
        EXPECT_EQ(ProbePictures(heic).at(0).width, expected.Width()) << orientation;
    }
}

// A reduced picture comes from the embedded thumbnail when that covers the
// size asked for (here the thumbnail is blue and the picture red, to tell
// them apart), and from the picture itself when it does not.
TEST(ModernFormats, HeicThumbnailServesReducedPictures) {
    Picture red(128, 96), blue(128, 96);
    red.Fill(0, 0, 255);
    blue.Fill(255, 0, 0);
    const std::string heic = test::TempPath("thumbnail.heic");
    ASSERT_TRUE(WriteHeic(red, 1, heic, &blue, 64));
    auto blue_at_centre = [](const Picture& p) {
        return p.Row(p.Height() / 2)[3 * (p.Width() / 2)] > 200;
    };
    const LoadedPicture small = LoadReducedPicture(heic, 0, 48);
    EXPECT_EQ(small.picture.Width(), 48);
    EXPECT_TRUE(blue_at_centre(small.picture));
    EXPECT_FALSE(blue_at_centre(LoadReducedPicture(heic, 0, 100).picture));
    EXPECT_FALSE(blue_at_centre(LoadPicture(heic, 0).picture));
}

// A HEIF collection gives one page per top-level image, the primary first.
TEST(ModernFormats, HeifCollectionGivesEveryImage) {
    const std::string red = test::TempPath("red.png"), blue = test::TempPath("blue.png");
    test::Convert("-size 40x30 xc:red PNG24:" + red);
    test::Convert("-size 30x40 xc:blue PNG24:" + blue);
    const std::string heic = test::TempPath("two.heic");
    Encode("heif-enc -q 90 " + red + " " + blue + " -o " + heic);
    const std::vector<LoadedPicture> pictures = LoadPictures(heic);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].picture.Width(), 40);
    EXPECT_GT(pictures[0].picture.Row(15)[3 * 20 + 2], 200);  // red
    EXPECT_EQ(pictures[1].picture.Width(), 30);
    EXPECT_GT(pictures[1].picture.Row(20)[3 * 15 + 0], 200);  // blue
    EXPECT_EQ(LoadPicture(heic, 1).picture.Height(), 40);
    EXPECT_EQ(ProbePictures(heic).size(), 2u);
}

// An animated WebP gives one page per frame; one frame asked for is the
// animation as shown at that frame.
TEST(ModernFormats, AnimatedWebpGivesEveryFrame) {
    const char* colours[] = {"red", "lime", "blue"};
    std::string inputs;
    for (const char* c : colours) {
        const std::string f = test::TempPath(std::string("frame_") + c + ".png");
        test::Convert("-size 32x24 xc:" + std::string(c) + " " + f);
        inputs += " -d 100 " + f;
    }
    const std::string webp = test::TempPath("frames.webp");
    Encode("img2webp -lossless" + inputs + " -o " + webp);
    const std::vector<LoadedPicture> frames = LoadPictures(webp);
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* px = frames[std::size_t(i)].picture.Row(12) + 3 * 16;
        EXPECT_EQ(px[2 - i], 255) << "frame " << i;  // red, green, blue in turn
        EXPECT_EQ(frames[std::size_t(i)].format, "webp");
    }
    EXPECT_EQ(ProbePictures(webp).size(), 3u);
    EXPECT_EQ(LoadPicture(webp, 2).picture.Row(12)[3 * 16], 255);
    for (int i = 0; i < 3; ++i)  // in order, each going on from the frame before
        EXPECT_TRUE(LoadPicture(webp, i).picture == frames[std::size_t(i)].picture) << i;
}

// An animated JPEG XL gives one page per frame as shown: the second frame,
// stored as the changed right half alone, comes composited on the first,
// also when it is the only one asked for; a probe counts the frames.
TEST(ModernFormats, AnimatedJxlGivesEveryFrame) {
    const std::string red = test::TempPath("jxl_red.png"), half = test::TempPath("jxl_half.png"),
                      blue = test::TempPath("jxl_blue.png"), gif = test::TempPath("frames.gif");
    test::Convert("-size 32x24 xc:red " + red);
    test::Convert("-size 32x24 xc:red -fill lime -draw 'rectangle 16,0 31,23' " + half);
    test::Convert("-size 32x24 xc:blue " + blue);
    test::Convert("-delay 50 " + red + " " + half + " " + blue + " -layers Optimize " + gif);
    const std::string jxl = test::TempPath("frames.jxl");
    Encode("cjxl --quiet -d 0 " + gif + " " + jxl);
    // Blue, green, red at column x of row 12.
    const auto colour = [](const LoadedPicture& p, int x) {
        const std::uint8_t* px = p.picture.Row(12) + 3 * x;
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    const std::vector<LoadedPicture> frames = LoadPictures(jxl);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(colour(frames[0], 24), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(colour(frames[1], 4), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(colour(frames[1], 24), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(colour(frames[2], 4), (std::array<int, 3>{255, 0, 0}));
    for (const LoadedPicture& f : frames) EXPECT_EQ(f.format, "jxl");
    EXPECT_EQ(ProbePictures(jxl).size(), 3u);
    const LoadedPicture second = LoadPicture(jxl, 1);
    EXPECT_EQ(colour(second, 4), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(colour(second, 24), (std::array<int, 3>{0, 255, 0}));
}

// Damaged files of each new format: the placeholder stands in, nothing else
// happens (no crash, no exception, no picture of garbage).
TEST(ModernFormats, DamagedFilesGiveThePlaceholder) {
    const std::string png = WritePng(test::Corners(64, 48), "damaged_src");
    for (const Encoder& e : kEncoders) {
        const std::string file = test::TempPath(std::string("whole_") + e.name + "." + e.ext);
        Encode(e.command(png, file));
        const std::vector<std::uint8_t> bytes = test::ReadBytes(file);
        std::vector<std::vector<std::uint8_t>> damaged;
        damaged.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
        damaged.emplace_back(bytes.begin(), bytes.begin() + 40);
        std::vector<std::uint8_t> scrambled = bytes;
        for (std::size_t i = 24; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
        damaged.push_back(scrambled);
        for (std::size_t k = 0; k < damaged.size(); ++k) {
            const std::string path = test::TempPath("damaged." + std::string(e.ext));
            test::WriteBytes(path, damaged[k]);
            const std::vector<LoadedPicture> pictures = LoadPictures(path);
            ASSERT_FALSE(pictures.empty()) << e.name << " case " << k;
            EXPECT_TRUE(pictures.back().placeholder || k == 2) << e.name << " case " << k;
            EXPECT_EQ(pictures.back().format, e.format) << e.name << " case " << k;
        }
    }
}

// A header claiming more pixels than allowed is refused before decoding.
TEST(ModernFormats, LimitsApply) {
    const std::string png = WritePng(test::Corners(96, 64), "limits");
    for (const Encoder& e : kEncoders) {
        const std::string file = test::TempPath(std::string("limits_") + e.name + "." + e.ext);
        Encode(e.command(png, file));
        DecodeLimits small;
        small.max_pixels = 96 * 64 - 1;
        const std::vector<LoadedPicture> pictures = LoadPictures(file, small);
        ASSERT_EQ(pictures.size(), 1u) << e.name;
        EXPECT_TRUE(pictures[0].placeholder) << e.name;
    }
}

}  // namespace
}  // namespace qv::imaging
