#include "common/container.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <random>

#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::U32;
using qv::test::WriteFile;

namespace {

// zlib's own one-shot level-9 stream (window 15, memory level 8).
std::string Zlib9(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.data()), data.size(), 9),
              Z_OK);
    out.resize(size);
    return out;
}

std::string Entry(const std::string& name, const std::string& data) {
    return U32(name.size()) + name + U32(data.size()) + Zlib9(data);
}

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

}  // namespace

TEST(Container, PackIsByteExactZlibLevel9FramingAndRoundTrips) {
    TempDir dir;
    // Compressible text, an empty file, and incompressible data larger than
    // the 64 KiB buffers, so that stream ends fall at different offsets.
    const std::string text = "abc";
    const std::string big = RandomBytes(200000, 1) + std::string(150000, 'x');
    WriteFile(dir / "a.txt", text);
    WriteFile(dir / "empty.bin", "");
    WriteFile(dir / "big.bin", big);

    PackFiles({dir / "a.txt", dir / "empty.bin", dir / "big.bin"}, dir / "c.qvt");
    EXPECT_EQ(ReadFile(dir / "c.qvt"),
              U32(3) + Entry("a.txt", text) + Entry("empty.bin", "") + Entry("big.bin", big));

    mkdir((dir / "out").c_str(), 0700);
    UnpackFiles(dir / "c.qvt", dir / "out");  // no trailing slash on purpose
    EXPECT_EQ(ReadFile(dir / "out/a.txt"), text);
    EXPECT_EQ(ReadFile(dir / "out/empty.bin"), "");
    EXPECT_EQ(ReadFile(dir / "out/big.bin"), big);

    auto entries = ListContainer(dir / "c.qvt");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name, "empty.bin");
    EXPECT_EQ(entries[2].size, big.size());
}

TEST(Container, EmptyListWritesNoFileAndUnreadableFileFails) {
    TempDir dir;
    PackFiles({}, dir / "c.qvt");
    EXPECT_FALSE(std::filesystem::exists(dir / "c.qvt"));
    EXPECT_THROW(PackFiles({dir / "missing"}, dir / "c.qvt"), std::runtime_error);
}

TEST(Container, DuplicateNamesOverwriteAndNonPositiveCountsUnpackNothing) {
    TempDir dir;
    WriteFile(dir / "c.qvt", U32(2) + Entry("x", "first") + Entry("x", "second"));
    UnpackFiles(dir / "c.qvt", dir.Path());
    EXPECT_EQ(ReadFile(dir / "x"), "second");

    for (uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        WriteFile(dir / "n.qvt", U32(count) + Entry("y", "data"));
        EXPECT_NO_THROW(UnpackFiles(dir / "n.qvt", dir.Path()));
        EXPECT_FALSE(std::filesystem::exists(dir / "y"));
    }
}

TEST(Container, HostileEntryNamesAreRefusedAndNothingLandsOutside) {
    struct Case {
        std::string header;  // name length + name
        const char* why;
    };
    const Case cases[] = {
        {U32(0), "empty name"},
        {U32(6) + "../esc", "parent folder"},
        {U32(2) + "..", "dot dot"},
        {U32(1) + ".", "dot"},
        {U32(5) + "a/b/c", "folder part"},
        {U32(4) + std::string("a\0bc", 4), "NUL byte"},
        {U32(256) + std::string(256, 'n'), "too long"},
        {U32(0xFFFFFFFF) + "x", "negative length"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        mkdir((dir / "dest").c_str(), 0700);
        WriteFile(dir / "c.qvt", U32(2) + Entry("ok", "kept") + c.header + U32(4) + Zlib9("evil"));
        try {
            UnpackFiles(dir / "c.qvt", dir / "dest/");
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("c.qvt"), std::string::npos)
                << c.why << ": " << e.what();
        }
        EXPECT_EQ(ReadFile(dir / "dest/ok"), "kept") << c.why;  // earlier entries stay
        EXPECT_FALSE(std::filesystem::exists(dir / "esc")) << c.why;
    }
}

TEST(Container, SizeMismatchDamageAndEveryTruncationEndWithAnError) {
    TempDir dir;
    const std::string good =
        U32(2) + Entry("a", "hello hello hello") + Entry("b", RandomBytes(300, 2));
    struct Case {
        std::string bytes;
        const char* expected;  // start of the message
    };
    std::string damaged = good;
    damaged[4 + Entry("a", "hello hello hello").size() - 1] ^= 0x55;  // first stream's checksum
    const Case cases[] = {
        {U32(1) + U32(1) + "a" + U32(10) + Zlib9("short"), "Stream read error"},
        {U32(1) + U32(1) + "a" + U32(2) + Zlib9("longer"), "The entry"},
        {damaged, "Error"},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "c.qvt", c.bytes);
        try {
            UnpackFiles(dir / "c.qvt", dir.Path());
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
    // Cut the container at every length: always a clean error, never a hang.
    for (size_t cut = 1; cut < good.size(); ++cut) {
        WriteFile(dir / "t.qvt", good.substr(0, cut));
        EXPECT_THROW(UnpackFiles(dir / "t.qvt", dir.Path()), std::runtime_error) << cut;
        EXPECT_THROW(ListContainer(dir / "t.qvt"), std::runtime_error) << cut;
    }
}

TEST(Container, UnpackReplacesALinkInsteadOfWritingThroughIt) {
    TempDir dir;
    WriteFile(dir / "outside", "precious");
    mkdir((dir / "dest").c_str(), 0700);
    ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "dest/name").c_str()), 0);
    WriteFile(dir / "c.qvt", U32(1) + Entry("name", "payload"));
    UnpackFiles(dir / "c.qvt", dir / "dest");
    EXPECT_EQ(ReadFile(dir / "outside"), "precious");
    EXPECT_EQ(ReadFile(dir / "dest/name"), "payload");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "dest/name"));
}
