// Writing packed file containers.

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "common/container.h"
#include "common/file_handle.h"
#include "common/paths.h"

namespace qv {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

class Deflater {
  public:
    Deflater() {
        if (deflateInit2(&zs_, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("Cannot start the zlib compressor");
    }
    ~Deflater() { deflateEnd(&zs_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* operator->() { return &zs_; }
    z_stream* get() { return &zs_; }

  private:
    z_stream zs_{};
};

// Compresses the whole of `in` into `out`; returns the number of bytes read.
uint64_t CompressFile(FileHandle& in, const std::string& inPath, FileHandle& out,
                      const std::string& outPath, std::vector<uint8_t>& inBuf,
                      std::vector<uint8_t>& outBuf) {
    Deflater zs;
    uint64_t total = 0;
    int flush = Z_NO_FLUSH;
    do {
        size_t got = in.ReadSome(inBuf.data(), inBuf.size(), inPath);
        total += got;
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs->next_in = inBuf.data();
        zs->avail_in = static_cast<uInt>(got);
        do {
            zs->next_out = outBuf.data();
            zs->avail_out = static_cast<uInt>(outBuf.size());
            int rc = deflate(zs.get(), flush);
            if (rc == Z_STREAM_ERROR) throw std::runtime_error("zlib compressor failed");
            out.WriteAll(outBuf.data(), outBuf.size() - zs->avail_out, outPath);
        } while (zs->avail_out == 0);
    } while (flush != Z_FINISH);
    return total;
}

[[noreturn]] void ThrowTooLarge(const std::string& path) {
    throw std::runtime_error("File \"" + path +
                             "\" is 4 GiB or larger and cannot be stored in a slideshow package");
}

void WriteEntries(const std::vector<std::string>& paths, FileHandle& out,
                  const std::string& containerPath,
                  const std::function<void(size_t index)>& awaitFile);

}  // namespace

void PackFiles(const std::vector<std::string>& paths, const std::string& containerPath) {
    PackFiles(paths, containerPath, {});
}

void PackFiles(const std::vector<std::string>& paths, const std::string& containerPath,
               const std::function<void(size_t index)>& awaitFile) {
    if (paths.empty()) return;
    FileHandle out = FileHandle::Create(containerPath);
    try {
        WriteEntries(paths, out, containerPath, awaitFile);
    } catch (...) {
        out = FileHandle();
        ::unlink(containerPath.c_str());  // no partial container stays behind
        throw;
    }
}

namespace {

void WriteEntries(const std::vector<std::string>& paths, FileHandle& out,
                  const std::string& containerPath,
                  const std::function<void(size_t index)>& awaitFile) {
    uint8_t count[4];
    PutU32(count, static_cast<uint32_t>(paths.size()));
    out.WriteAll(count, 4, containerPath);

    std::vector<uint8_t> inBuf(kBufferSize), outBuf(kBufferSize);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (awaitFile) awaitFile(i);
        FileHandle in = FileHandle::OpenRead(path);
        struct stat st {};
        if (::fstat(in.Get(), &st) != 0) ThrowSystemError("Cannot read file", path, errno);
        if (static_cast<uint64_t>(st.st_size) > UINT32_MAX) ThrowTooLarge(path);

        const std::string name = BareFileName(path);
        std::vector<uint8_t> header(8 + name.size());
        PutU32(header.data(), static_cast<uint32_t>(name.size()));
        std::copy(name.begin(), name.end(), header.begin() + 4);
        PutU32(header.data() + 4 + name.size(), static_cast<uint32_t>(st.st_size));
        const off_t sizeAt = ::lseek(out.Get(), 0, SEEK_CUR) + 4 + static_cast<off_t>(name.size());
        out.WriteAll(header.data(), header.size(), containerPath);

        uint64_t read = CompressFile(in, path, out, containerPath, inBuf, outBuf);
        if (read > UINT32_MAX) ThrowTooLarge(path);
        if (read != static_cast<uint64_t>(st.st_size)) {
            // The file changed while it was packed: record what was stored.
            uint8_t size[4];
            PutU32(size, static_cast<uint32_t>(read));
            if (::pwrite(out.Get(), size, 4, sizeAt) != 4)
                ThrowSystemError("Cannot write file", containerPath, errno);
        }
    }
    out.Close(containerPath);
}

}  // namespace
}  // namespace qv
