// The conversion of matrix-shaper profiles from tables gives lcms2's colours
// within one step, on every third value of each channel, both on its own
// and through ConvertToSrgb (which splits a large picture over threads).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "platform/imaging/colour_fast_path.h"
#include "platform/imaging/colour_profile.h"
#include "platform/imaging/picture.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

struct ProfileCase {
    const char* name;
    std::vector<std::uint8_t> (*bytes)();
};

std::vector<std::uint8_t> ColordProfile(const char* file) {
    return test::ReadBytes(std::string("/usr/share/color/icc/colord/") + file);
}

const ProfileCase kProfiles[] = {
    // The P3 primaries with the sRGB curve, as phones tag their photos.
    {"DisplayP3", [] { return detail::ProfileFromCodedColours(12, 13); }},
    {"AdobeRGB", [] { return ColordProfile("AdobeRGB1998.icc"); }},
    {"ProPhoto", [] { return ColordProfile("ProPhotoRGB.icc"); }},
};

// Adobe RGB with a lookup table for the perceptual intent as well, one that
// swaps red and blue: lcms2 takes the table, so the tables must not be used.
std::vector<std::uint8_t> AdobeRgbWithLookupTable() {
    const std::vector<std::uint8_t> adobe = ColordProfile("AdobeRGB1998.icc");
    ProfilePtr p(cmsOpenProfileFromMem(adobe.data(), cmsUInt32Number(adobe.size())));
    std::unique_ptr<cmsPipeline, void (*)(cmsPipeline*)> lut(cmsPipelineAlloc(nullptr, 3, 3),
                                                             cmsPipelineFree);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 3, 3, nullptr);
    cmsStageSampleCLut16bit(
        clut,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
            // Half of full scale keeps the values within XYZ's encoding.
            out[0] = cmsUInt16Number(in[2] / 2), out[1] = cmsUInt16Number(in[1] / 2);
            out[2] = cmsUInt16Number(in[0] / 2);
            return TRUE;
        },
        nullptr, 0);
    // Curves on both sides (identities), as the file's table type has them.
    cmsPipelineInsertStage(lut.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(lut.get(), cmsAT_END, clut);
    cmsPipelineInsertStage(lut.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(p.get(), cmsSigAToB0Tag, lut.get());
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p.get(), nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(p.get(), bytes.data(), &size);
    return bytes;
}

TEST(ColourFastPath, AgreesWithLcms2) {
    // Every third value of blue, green and red (86^3 pixels), 1032 a row.
    constexpr int kSteps = 86, kWidth = 1032, kPixels = kSteps * kSteps * kSteps;
    Picture grid(kWidth, (kPixels + kWidth - 1) / kWidth);
    for (int i = 0; i < kPixels; ++i) {
        std::uint8_t* px = grid.Row(i / kWidth) + 3 * (i % kWidth);
        px[0] = std::uint8_t(3 * (i % kSteps));
        px[1] = std::uint8_t(3 * (i / kSteps % kSteps));
        px[2] = std::uint8_t(3 * (i / kSteps / kSteps));
    }
    for (const ProfileCase& c : kProfiles) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.bytes();
        ASSERT_FALSE(bytes.empty());
        ProfilePtr from(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
        ProfilePtr srgb(cmsCreate_sRGBProfile());
        ASSERT_TRUE(from && srgb);
        const cmsHTRANSFORM lcms = cmsCreateTransform(from.get(), TYPE_BGR_8, srgb.get(),
                                                      TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
        ASSERT_NE(lcms, nullptr);
        Picture expected = grid;
        for (int y = 0; y < grid.Height(); ++y)
            cmsDoTransform(lcms, grid.Row(y), expected.Row(y), cmsUInt32Number(kWidth));
        cmsDeleteTransform(lcms);

        // The tables on their own: the profile takes the fast path.
        const auto tables = detail::MatrixShaperTables::Build(from.get(), srgb.get());
        ASSERT_NE(tables, nullptr);
        Picture fast = grid;
        for (int y = 0; y < grid.Height(); ++y) tables->Convert(fast.Row(y), kWidth);
        EXPECT_LE(test::MaxDifference(fast, expected), 1);

        // The whole conversion, in bands over threads.
        Picture shown = grid;
        ASSERT_TRUE(detail::ConvertToSrgb(shown, bytes));
        EXPECT_LE(test::MaxDifference(shown, expected), 1);
    }
}

// A profile with a lookup table keeps lcms2's conversion, exactly.
TEST(ColourFastPath, LookupTableProfileKeepsLcms2) {
    const std::vector<std::uint8_t> bytes = AdobeRgbWithLookupTable();
    ProfilePtr from(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    ProfilePtr srgb(cmsCreate_sRGBProfile());
    ASSERT_TRUE(from && srgb);
    EXPECT_FALSE(detail::MatrixShaperTables::Build(from.get(), srgb.get()));
    Picture picture(1000, 600);  // large enough for bands over threads
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width() * 3; ++x)
            picture.Row(y)[x] = std::uint8_t((x * 7 + y * 3) & 0xFF);
    const cmsHTRANSFORM lcms =
        cmsCreateTransform(from.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(lcms, nullptr);
    Picture expected = picture;
    for (int y = 0; y < picture.Height(); ++y)
        cmsDoTransform(lcms, picture.Row(y), expected.Row(y), cmsUInt32Number(picture.Width()));
    cmsDeleteTransform(lcms);
    ASSERT_TRUE(detail::ConvertToSrgb(picture, bytes));
    EXPECT_EQ(test::MaxDifference(picture, expected), 0);
}

}  // namespace
}  // namespace qv::imaging
