// Embedded colour profiles: pictures come out in the sRGB colours Little CMS
// gives for their pixels (within one step), and a JPEG whose profile was
// applied keeps no profile segment for the writer.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>

#include <lcms2.h>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/exif_fixtures.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

const std::string kProfiles = "/usr/share/color/icc/colord/";

// Four patches of 16 x 16 (whole JPEG blocks), colours as red, green, blue.
constexpr std::array<std::array<int, 3>, 4> kPatches = {
    {{220, 40, 30}, {40, 200, 60}, {200, 150, 120}, {30, 60, 200}}};

Picture Patches() {
    Picture p(64, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto& c = kPatches[std::size_t(x / 16)];
            std::uint8_t* px = p.Row(y) + 3 * x;
            px[0] = std::uint8_t(c[2]), px[1] = std::uint8_t(c[1]), px[2] = std::uint8_t(c[0]);
        }
    return p;
}

// The patches as a binary PPM (no profile).
void WritePatchesPpm(const std::string& path) {
    const Picture p = Patches();
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.Width() << " " << p.Height() << "\n255\n";
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const std::uint8_t* px = p.Row(y) + 3 * x;
            const char rgb[3] = {char(px[2]), char(px[1]), char(px[0])};
            out.write(rgb, 3);
        }
}

// What lcms2 makes of the picture's pixels in this profile, in sRGB.
Picture ToSrgb(const Picture& in, const std::vector<std::uint8_t>& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    Picture out = in;
    for (int y = 0; y < in.Height(); ++y)
        cmsDoTransform(t, in.Row(y), out.Row(y), cmsUInt32Number(in.Width()));
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return out;
}

// The profile as one APP2 segment.
JpegSegment ProfileSegment(const std::vector<std::uint8_t>& profile) {
    JpegSegment s{0xE2, {}};
    const char id[] = "ICC_PROFILE";
    s.data.assign(id, id + 12);
    s.data.push_back(1);
    s.data.push_back(1);
    s.data.insert(s.data.end(), profile.begin(), profile.end());
    return s;
}

bool HasProfileSegment(const EncoderParams& params) {
    for (const JpegSegment& s : params.segments)
        if (s.marker == 0xE2 && s.data.size() > 12 &&
            std::memcmp(s.data.data(), "ICC_PROFILE", 11) == 0)
            return true;
    return false;
}

class JpegProfile : public ::testing::TestWithParam<const char*> {};

// The decoded pixels are lcms2's conversion of the stored ones (within one
// step: matrix-shaper profiles are converted from tables); the profile's
// segment is gone, the others stay.
TEST_P(JpegProfile, ConvertedToSrgbOnce) {
    const std::vector<std::uint8_t> profile = test::ReadBytes(kProfiles + GetParam());
    ASSERT_FALSE(profile.empty());
    EncoderParams params;
    params.segments.push_back({0xFE, {'h', 'i'}});
    params.segments.push_back(ProfileSegment(profile));
    const std::string path = test::TempPath(std::string("profile_") + GetParam() + ".jpg");
    WriteJpeg(Patches(), params, path);

    const std::vector<LoadedPicture> stored = LoadJpegPictures(path);  // no colour management
    const std::vector<LoadedPicture> shown = LoadPictures(path);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(HasProfileSegment(stored[0].params));
    EXPECT_FALSE(HasProfileSegment(shown[0].params));
    EXPECT_EQ(shown[0].params.segments.size(), stored[0].params.segments.size() - 1);
    const Picture expected = ToSrgb(stored[0].picture, profile);
    EXPECT_LE(test::MaxDifference(shown[0].picture, expected), 1);
    // A wide-gamut profile moves these colours visibly.
    EXPECT_GT(test::MaxDifference(shown[0].picture, stored[0].picture), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, JpegProfile, ::testing::Values("AdobeRGB1998.icc", "ProPhotoRGB.icc"),
    [](const auto& info) {
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

// Reading only a JPEG's headers gives the parameters a load gives: the
// segments (a converted profile dropped, an sRGB one kept), the Exif
// orientation set upright, the density.
TEST(ColourProfiles, ParamsFromTheHeadersAreThoseOfALoad) {
    const std::vector<std::vector<JpegSegment>> cases = {
        {{0xFE, {'h', 'i'}}},
        {ProfileSegment(test::ReadBytes(kProfiles + "AdobeRGB1998.icc"))},
        {ProfileSegment(test::ReadBytes(kProfiles + "sRGB.icc")), {0xFE, {'x'}}},
        {{0xE1, test::ExifSegment(6, true)},
         ProfileSegment(test::ReadBytes(kProfiles + "ProPhotoRGB.icc"))},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EncoderParams params;
        params.segments = cases[i];
        params.dpi_x = 72, params.dpi_y = 96;
        const std::string path = test::TempPath("params_" + std::to_string(i) + ".jpg");
        WriteJpeg(Patches(), params, path);
        const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
        const LoadedPicture loaded = LoadPictureFromMemory(bytes.data(), bytes.size(), path, 0);
        const LoadedPicture headers =
            LoadPictureParamsFromMemory(bytes.data(), bytes.size(), path, 0);
        EXPECT_FALSE(loaded.placeholder);
        EXPECT_FALSE(headers.placeholder);
        EXPECT_EQ(headers.format, "jpeg");
        EXPECT_EQ(headers.params, loaded.params);
    }
}

// A picture large enough to be converted on another thread as it is
// decoded comes out as lcms2 converts it, as does one that must be turned
// first (converted after the decode); the profile's segment goes either way.
TEST(ColourProfiles, LargePicturesConvertedBesideTheDecodeAsAfterIt) {
    const std::vector<std::uint8_t> profile = test::ReadBytes(kProfiles + "ProPhotoRGB.icc");
    Picture big(1280, 1000);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < 3 * big.Width(); ++x)
            big.Row(y)[x] = std::uint8_t((x * 7 + y * 13 + (x * y) % 31) & 0xFF);
    for (const int orientation : {1, 6}) {
        SCOPED_TRACE(orientation);
        EncoderParams params;
        if (orientation != 1) params.segments.push_back({0xE1, test::ExifSegment(orientation, false)});
        params.segments.push_back(ProfileSegment(profile));
        const std::string path = test::TempPath("large_profile_" + std::to_string(orientation) + ".jpg");
        WriteJpeg(big, params, path);
        const std::vector<LoadedPicture> stored = LoadJpegPictures(path);  // no colour management
        const std::vector<LoadedPicture> shown = LoadPictures(path);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FALSE(HasProfileSegment(shown[0].params));
        EXPECT_LE(test::MaxDifference(shown[0].picture, ToSrgb(stored[0].picture, profile)), 1);
    }
}

// A profile of sRGB changes nothing: the segment stays for the writer.
TEST(ColourProfiles, SrgbProfileKeepsPixelsAndSegment) {
    EncoderParams params;
    params.segments.push_back(ProfileSegment(test::ReadBytes(kProfiles + "sRGB.icc")));
    const std::string path = test::TempPath("srgb_profile.jpg");
    WriteJpeg(Patches(), params, path);
    const LoadedPicture stored = LoadJpegPictures(path).at(0);
    const LoadedPicture shown = LoadPictures(path).at(0);
    EXPECT_TRUE(HasProfileSegment(shown.params));
    EXPECT_EQ(test::MaxDifference(shown.picture, stored.picture), 0);
}

// A damaged or foreign profile leaves the picture as stored.
TEST(ColourProfiles, UnusableProfileIsIgnored) {
    std::vector<std::uint8_t> junk(300, 0x41);
    EncoderParams params;
    params.segments.push_back(ProfileSegment(junk));
    const std::string path = test::TempPath("junk_profile.jpg");
    WriteJpeg(Patches(), params, path);
    const LoadedPicture shown = LoadPictures(path).at(0);
    EXPECT_FALSE(shown.placeholder);
    EXPECT_EQ(test::MaxDifference(shown.picture, LoadJpegPictures(path).at(0).picture), 0);
}

// Every other format with an embedded profile: a PNG with Adobe RGB
// assigned (not converted), encoded by each format's encoder, which carries
// the profile along.
struct Carrier {
    const char* name;
    const char* ext;
    const char* command;  // %s: input PNG, %o: output
    int tolerance;
};

TEST(ColourProfiles, EveryFormatConvertsItsProfile) {
    const Carrier carriers[] = {
        {"png", "png", "cp %s %o", 1},
        {"tiff", "tif", "convert %s -compress none %o", 1},
        {"webp", "webp", "cwebp -quiet -lossless -metadata icc %s -o %o", 0},
        {"heic", "heic", "heif-enc -L -p chroma=444 %s -o %o", 6},
        {"jxl", "jxl", "cjxl --quiet -d 0 %s %o", 1},
    };
    const std::string plain = test::TempPath("patches_plain.ppm");
    WritePatchesPpm(plain);
    const std::string icc = kProfiles + "AdobeRGB1998.icc";
    const std::string tagged = test::TempPath("patches_adobe.png");
    test::Convert(plain + " -profile " + icc + " PNG24:" + tagged);
    const Picture expected = ToSrgb(Patches(), test::ReadBytes(icc));
    for (const Carrier& c : carriers) {
        const std::string out = test::TempPath(std::string("adobe.") + c.ext);
        std::string command = c.command;
        command.replace(command.find("%s"), 2, tagged);
        command.replace(command.find("%o"), 2, out);
        ASSERT_EQ(test::Run(command + " >/dev/null 2>&1"), 0) << command;
        const LoadedPicture p = LoadPicture(out, 0);
        ASSERT_FALSE(p.placeholder) << c.name;
        EXPECT_LE(test::MaxDifference(p.picture, expected), c.tolerance) << c.name;
    }
}

// An AVIF whose colours are coded as Display P3 (nclx) comes out as lcms2
// converts Display P3 to sRGB.
TEST(ColourProfiles, DisplayP3AvifIsConverted) {
    const std::string png = test::TempPath("patches_p3.png");
    const std::string plain = test::TempPath("patches_plain2.ppm");
    WritePatchesPpm(plain);
    test::Convert(plain + " PNG24:" + png);
    const std::string avif = test::TempPath("p3.avif");
    ASSERT_EQ(test::Run("ffmpeg -nostdin -loglevel error -y -i " + png +
                        " -c:v libaom-av1 -still-picture 1 -crf 0 -cpu-used 8 -pix_fmt yuv444p"
                        " -color_primaries smpte432 -color_trc iec61966-2-1 -colorspace bt470bg " +
                        avif + " >/dev/null 2>&1"),
              0);
    // Display P3: the P3 primaries, D65, the sRGB curve.
    const cmsCIExyY white{0.3127, 0.3290, 1};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    const double srgb_curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb_curve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p3 = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p3, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(p3, bytes.data(), &size);
    cmsCloseProfile(p3);
    cmsFreeToneCurve(curve);
    const LoadedPicture p = LoadPicture(avif, 0);
    ASSERT_FALSE(p.placeholder);
    EXPECT_LE(test::MaxDifference(p.picture, ToSrgb(Patches(), bytes)), 4);
    EXPECT_GT(test::MaxDifference(p.picture, Patches()), 8);
}

}  // namespace
}  // namespace qv::imaging
