// The player travels inside every exported slideshow: what it still loads
// from the system must be the C library and what any Linux desktop has.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

// What a desktop has anyway: the C library, the X11 and Wayland client
// libraries with their helpers, ALSA and PulseAudio (which brings libsndfile
// and libsamplerate along), and libmpg123.
const std::regex kDesktop(
    "(ld-linux-x86-64|libc|libm|libdl|libpthread|librt|libX11|libXext|libXcursor|libXi|libXfixes|"
    "libXrandr|libXss|"
    "libxcb.*|libwayland-(client|cursor|egl)|libxkbcommon|libdecor-0|libdrm|libgbm|libasound|"
    "libpulse|"
    "libpulse-simple|libsamplerate|libsndfile|libmpg123)\\.so\\.[0-9.]+");

}  // namespace

TEST(PlayerProgram, LoadsOnlyDesktopLibraries) {
    const std::string ldd = Output("ldd '" QV_PLAYER_PATH "' 2>&1");
    ASSERT_NE(ldd.find("libc.so"), std::string::npos) << ldd;
    // What the player asks for itself (ldd also lists what those libraries
    // need in turn, which is the desktop's business).
    const std::string needed = Output("readelf -d '" QV_PLAYER_PATH "' 2>&1");
    const std::regex entry("\\(NEEDED\\)[^\\[]*\\[([^\\]]+)\\]");
    int count = 0;
    for (std::sregex_iterator it(needed.begin(), needed.end(), entry), end; it != end;
         ++it, ++count)
        EXPECT_TRUE(std::regex_match((*it)[1].str(), kDesktop))
            << (*it)[1].str() << " is not a desktop library";
    EXPECT_GT(count, 0) << needed;
    // Linked in, never loaded.
    for (const char* name : {"libSDL2", "libjpeg", "libz.so", "libpixman", "libstdc++", "libgcc_s",
                             "libpng", "libtiff", "libraw", "libopenjp2", "libgif"})
        EXPECT_EQ(ldd.find(std::string(name)), std::string::npos) << name << " in:\n" << ldd;
}
