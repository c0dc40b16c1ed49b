// What the web page export writes from a package's names and bytes: JSON
// strings that cannot end their data block, base64, media types.

#include <gtest/gtest.h>

#include <string>

#include "web/export/page_export.h"

namespace qv::web {
namespace {

TEST(WebPageText, JsonStringCannotCloseItsBlockOrBreakTheScript) {
    EXPECT_EQ(JsonString("</script><img src=x onerror=alert(1)>"),
              "\"\\u003c/script\\u003e\\u003cimg src=x onerror=alert(1)\\u003e\"");
    EXPECT_EQ(JsonString("a\"b\\c&d"), "\"a\\\"b\\\\c\\u0026d\"");
    EXPECT_EQ(JsonString(std::string("line\r\n\0end", 10)), "\"line\\u000d\\u000a\\u0000end\"");
    // Line and paragraph separators end a line in older script parsers.
    EXPECT_EQ(JsonString("\xE2\x80\xA8\xE2\x80\xA9"), "\"\\u2028\\u2029\"");
}

TEST(WebPageText, JsonStringKeepsUtf8AndTakesOtherBytesAsLatin1) {
    EXPECT_EQ(JsonString("Gr\xC3\xBC\xC3\x9F"
                         "e"),
              "\"Gr\\u00fc\\u00dfe\"");
    EXPECT_EQ(JsonString("\xF0\x9F\x8E\xB5"), "\"\\ud83c\\udfb5\"");
    // A Windows code page name: not UTF-8, each byte stands for itself.
    EXPECT_EQ(JsonString("Caf\xE9"), "\"Caf\\u00e9\"");
    // Overlong and surrogate encodings are not UTF-8 either.
    EXPECT_EQ(JsonString("\xC0\xBC"), "\"\\u00c0\\u00bc\"");
    EXPECT_EQ(JsonString("\xED\xA0\x80"), "\"\\u00ed\\u00a0\\u0080\"");
}

TEST(WebPageText, Base64PadsEveryLength) {
    const auto b64 = [](const std::string& s) {
        return Base64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(b64(""), "");
    EXPECT_EQ(b64("f"), "Zg==");
    EXPECT_EQ(b64("fo"), "Zm8=");
    EXPECT_EQ(b64("foo"), "Zm9v");
    EXPECT_EQ(b64("foob"), "Zm9vYg==");
    EXPECT_EQ(b64("\xFF\xFE\xFD"), "//79");
}

TEST(WebPageText, MediaTypesFromContentAndName) {
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
    const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const std::uint8_t text[] = {'<', 'h', 't', 'm', 'l'};
    EXPECT_EQ(PictureType(jpeg, sizeof jpeg), "image/jpeg");
    EXPECT_EQ(PictureType(png, sizeof png), "image/png");
    EXPECT_EQ(PictureType(text, sizeof text), "application/octet-stream");
    EXPECT_EQ(SongType("a.MP3"), "audio/mpeg");
    EXPECT_EQ(SongType("b.wav"), "audio/wav");
    EXPECT_EQ(SongType("c"), "application/octet-stream");
}

TEST(WebPageText, SlidesJsonCarriesEachPicturesSettingsAsNumbers) {
    SlideSettingsReading read =
        ParseSlideLines({kSlidesHeader, "auto-motion=4294967295", "view=0.5 effect=212 duration=250",
                         "", "ease=smooth colour=<b>", "ease=linear"});
    ASSERT_TRUE(read.errors.empty()) << read.errors.front();
    SlideSettings third = read.list.At(2);
    third.motion = Motion{{0.1, 0, 1e-5, 1.0 / 3}, {0, 0, 1, 1}};
    read.list.Set(2, third);
    // Every double reads back as itself; unknown fields stay out.
    EXPECT_EQ(SlidesJson(read.list, 4),
              "{\"autoMotion\":4294967295,\"pictures\":[{\"view\":5,\"effect\":212,"
              "\"duration\":250},{},{\"motion\":[0.1,0,0.00001,0.3333333333333333,0,0,1,1],"
              "\"ease\":\"smooth\"},{\"ease\":\"linear\"}]}");
    // Lines beyond the pictures are left out; pictures beyond the lines play
    // as the show.
    EXPECT_EQ(SlidesJson(read.list, 1),
              "{\"autoMotion\":4294967295,\"pictures\":[{\"view\":5,\"effect\":212,"
              "\"duration\":250}]}");
    EXPECT_EQ(SlidesJson(SlideSettingsList{}, 3), "{\"pictures\":[]}");
}

}  // namespace
}  // namespace qv::web
