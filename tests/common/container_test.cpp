#include "common/container.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>

#include "common/safe_write.h"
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

// A small tmpfs mounted on a folder for the life of the object; Mounted() is
// false (and Reason() says why) when the system refuses the mount.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string& folder, const char* size) : folder_(folder) {
        if (::geteuid() != 0) {
            reason_ = "mounting a file system needs root";
            return;
        }
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            reason_ = std::string("mount refused: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (Mounted()) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return reason_.empty(); }
    const std::string& Reason() const { return reason_; }

  private:
    std::string folder_;
    std::string reason_;
};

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

// Containers that would fill the disk or the memory: an entry declared
// larger than any picture or song, and one that expands like a bomb, are
// refused before their data is written; nothing of the failed entry stays.
TEST(Container, OversizedAndBombEntriesAreRefused) {
    TempDir dir;
    const std::string declared = U32(1) + U32(5) + "a.jpg" + U32(kMaxEntrySize + 1) + Zlib9("x");
    WriteFile(dir / "huge.qvt", declared);
    for (auto read : {+[](const std::string&c, const std::string&d) { UnpackFiles(c, d); },
                      +[](const std::string&c, const std::string&) { ListContainer(c); }}) {
        try {
            read(dir / "huge.qvt", dir / "out");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("more than any picture or song"),
                      std::string::npos)
                << e.what();
        }
    }
    std::filesystem::create_directories(dir / "out");
    const std::string zeros(8 << 20, '\0');
    WriteFile(dir / "bomb.qvt", U32(2) + Entry("ok.jpg", "fine") + Entry("b.jpg", zeros));
    try {
        UnpackFiles(dir / "bomb.qvt", dir / "out");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("expands more than 1000 times"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadFile(dir / "out/ok.jpg"), "fine");
    EXPECT_FALSE(std::filesystem::exists(dir / "out/b.jpg"));
    // Ordinary pictures (already compressed) are far from the limit.
    const std::string picture = RandomBytes(3 << 20, 7);
    WriteFile(dir / "fine.qvt", U32(1) + Entry("p.jpg", picture));
    UnpackFiles(dir / "fine.qvt", dir / "out");
    EXPECT_EQ(ReadFile(dir / "out/p.jpg"), picture);
}

// A container declaring more than the destination's file system can hold is
// refused with a clear message before the entry that does not fit is
// written: no disk filled to the last byte, no cut-short file left.
TEST(Container, AContainerLargerThanTheFreeSpaceIsRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir / "small");
    SmallFileSystem small(dir / "small", "1m");
    if (!small.Mounted()) GTEST_SKIP() << small.Reason();
    // Two incompressible entries of 700 KiB: the first fits, the second
    // would need more than the 1 MiB file system has left.
    const std::string first = RandomBytes(700 << 10, 3);
    const std::string second = RandomBytes(700 << 10, 4);
    WriteFile(dir / "c.qvt", U32(2) + Entry("1_Image.jpg", first) + Entry("2_Image.jpg", second));
    try {
        UnpackFiles(dir / "c.qvt", dir / "small");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Not enough space to unpack \"" + (dir / "c.qvt") +
                               "\": \"2_Image.jpg\" needs 716800 bytes"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("are free in \"" + (dir / "small/") + "\""), std::string::npos)
            << message;
    }
    EXPECT_EQ(ReadFile(dir / "small/1_Image.jpg"), first);
    EXPECT_FALSE(std::filesystem::exists(dir / "small/2_Image.jpg"));
}

// A FIFO, a device or a folder is never read or replaced: a clear error at
// once instead of waiting for ever.
TEST(Container, OnlyRegularFilesAreReadOrReplaced) {
    TempDir dir;
    ::alarm(20);  // a hang fails the test instead of blocking the suite
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "out");
    ASSERT_EQ(::mkfifo((dir / "out/a.jpg").c_str(), 0600), 0);
    WriteFile(dir / "c.qvt", U32(1) + Entry("a.jpg", "picture"));
    const struct {
        const char* name;
        std::function<void()> run;
        std::string path;
    } cases[] = {
        {"container is a FIFO", [&] { UnpackFiles(dir / "fifo", dir / "out"); }, dir / "fifo"},
        {"listing a FIFO", [&] { ListContainer(dir / "fifo"); }, dir / "fifo"},
        {"entry onto a FIFO", [&] { UnpackFiles(dir / "c.qvt", dir / "out"); }, dir / "out/a.jpg"},
        {"container is a device", [] { ListContainer("/dev/zero"); }, "/dev/zero"},
        {"container is a folder", [&] { ListContainer(dir.Path()); }, dir.Path()},
        {"packing a FIFO", [&] { PackFiles({dir / "fifo"}, dir / "p.qvt"); }, dir / "fifo"},
        {"saving onto a FIFO", [&] { WriteFileSafely(dir / "fifo", [](const std::string&) {}); },
         dir / "fifo"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"" + c.path + "\": it is not a regular file"),
                      std::string::npos)
                << c.name << ": " << message;
        }
    }
    ::alarm(0);
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "out/a.jpg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(std::filesystem::exists(dir / "p.qvt"));  // no partial container
}

// Entry by entry: the count first, each name once its file is complete, and
// a stop leaves no cut-short file behind.
TEST(Container, UnpackingEntryByEntryTellsEachAndStopsCleanly) {
    TempDir d;
    WriteFile(d / "a", std::string(300000, 'a'));
    WriteFile(d / "b", "bb");
    WriteFile(d / "c", "ccc");
    PackFiles({d / "a", d / "b", d / "c"}, d / "box");

    std::vector<std::string> told;
    int count = -1;
    UnpackWatch watch;
    watch.onCount = [&](int n) { count = n; };
    watch.onEntry = [&](const std::string& name) {
        EXPECT_EQ(ReadFile(d / ("out/" + name)), ReadFile(d / name));
        told.push_back(name);
    };
    ::mkdir((d / "out").c_str(), 0700);
    EXPECT_TRUE(UnpackFilesEach(d / "box", d / "out", watch));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(told, (std::vector<std::string>{"a", "b", "c"}));

    // Stopped in the middle of the first entry.
    int asked = 0;
    watch.onEntry = [&](const std::string& name) { told.push_back(name); };
    watch.keepGoing = [&] { return ++asked < 2; };
    told.clear();
    ::mkdir((d / "stopped").c_str(), 0700);
    EXPECT_FALSE(UnpackFilesEach(d / "box", d / "stopped", watch));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(std::filesystem::is_empty(d / "stopped"));
}
