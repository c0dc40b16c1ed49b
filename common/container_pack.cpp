// Writing packed file containers.

#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/container.h"
#include "common/file_handle.h"
#include "common/paths.h"

namespace qv {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

class Deflater {
  public:
    // Uses the parameters the container layout fixes, so every writer's streams are alike; the
    // destructor ends the stream, and copying is deleted because two copies would end the same
    // z_stream twice.
    Deflater() {
        if (deflateInit2(&zs_, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("Cannot start the zlib compressor");
    }
    ~Deflater() { deflateEnd(&zs_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* operator->() { return &zs_; }
    z_stream* get() { return &zs_; }

    // Compresses `n` bytes (with zlib's flush mode), handing the output to
    // `sink` through a buffer of its own.
    template <typename Sink>
    void Feed(const uint8_t* data, size_t n, int flush, Sink&& sink) {
        // zlib's next_in is not const, but deflate only reads the input.
        zs_.next_in = const_cast<uint8_t*>(data);
        zs_.avail_in = static_cast<uInt>(n);
        if (out_.empty()) out_.resize(kBufferSize);
        // A pass that fills the whole buffer may leave output pending, so deflate runs again until
        // space is left over; 200 KiB of output drains as 64 + 64 + 64 + 8 KiB.
        do {
            zs_.next_out = out_.data();
            zs_.avail_out = static_cast<uInt>(out_.size());
            // Z_BUF_ERROR (no progress possible, such as an empty input under Z_NO_FLUSH) is not
            // fatal here; only Z_STREAM_ERROR is.
            if (deflate(&zs_, flush) == Z_STREAM_ERROR)
                throw std::runtime_error("zlib compressor failed");
            const size_t got = out_.size() - zs_.avail_out;
            if (got > 0) sink(out_.data(), got);
        } while (zs_.avail_out == 0);
    }

  private:
    z_stream zs_{};
    std::vector<uint8_t> out_;
};

// Compresses the whole of `in` into `out`; returns the number of bytes read.
uint64_t CompressFile(FileHandle& in, const std::string& inPath, FileHandle& out,
                      const std::string& outPath, std::vector<uint8_t>& inBuf,
                      std::vector<uint8_t>& outBuf) {
    // Each pass reads one buffer; a read of 0 bytes marks the end, and that pass calls deflate
    // with Z_FINISH and no input to close the stream. A 100 KiB file takes reads of 64 KiB, 36 KiB
    // and 0, so three passes.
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
            // The output is written after every deflate call, so the buffer is free again for the
            // next pass of the inner loop.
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
    // An empty function means no file is awaited.
    PackFiles(paths, containerPath, {});
}

void PackFiles(const std::vector<std::string>& paths, const std::string& containerPath,
               const std::function<void(size_t index)>& awaitFile) {
    // With no files even the count field is left out, and no container file is made.
    if (paths.empty()) return;
    FileHandle out = FileHandle::Create(containerPath);
    try {
        WriteEntries(paths, out, containerPath, awaitFile);
    } catch (...) {
        // Assigning an empty handle releases the descriptor before the file is removed.
        out = FileHandle();
        RemoveFile(containerPath);  // no partial container stays behind
        throw;
    }
}

namespace {

void AppendEntries(const std::vector<std::string>& paths, FileHandle& out,
                   const std::string& containerPath,
                   const std::function<void(size_t index)>& awaitFile);

void WriteEntries(const std::vector<std::string>& paths, FileHandle& out,
                  const std::string& containerPath,
                  const std::function<void(size_t index)>& awaitFile) {
    uint8_t count[4];
    // The count field, the only container header.
    PutU32(count, static_cast<uint32_t>(paths.size()));
    out.WriteAll(count, 4, containerPath);
    AppendEntries(paths, out, containerPath, awaitFile);
    out.Close(containerPath);
}

// Every file as one entry, at the end of `out`.
void AppendEntries(const std::vector<std::string>& paths, FileHandle& out,
                   const std::string& containerPath,
                   const std::function<void(size_t index)>& awaitFile) {
    // Allocated once and reused for every file.
    std::vector<uint8_t> inBuf(kBufferSize), outBuf(kBufferSize);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // Waiting comes before the open, so a file still being made is never opened early.
        if (awaitFile) awaitFile(i);
        FileHandle in = FileHandle::OpenRead(path);
        // The size field is filled from the file's size before reading; it is patched after
        // compressing when the bytes read differ.
        const uint64_t size = in.Size(path);
        // UINT32_MAX is 4294967295, so a file of exactly 4 GiB (4294967296 bytes) is already
        // refused.
        if (size > UINT32_MAX) ThrowTooLarge(path);

        const std::string name = BareFileName(path);
        std::vector<uint8_t> header(8 + name.size());
        PutU32(header.data(), static_cast<uint32_t>(name.size()));
        std::copy(name.begin(), name.end(), header.begin() + 4);
        PutU32(header.data() + 4 + name.size(), static_cast<uint32_t>(size));
        // Offset of the size field: past the 4-byte name length and the name. At position 4 with
        // the name "a.jpg", 4 + 4 + 5 = 13.
        const uint64_t sizeAt = out.Position(containerPath) + 4 + name.size();
        out.WriteAll(header.data(), header.size(), containerPath);

        uint64_t read = CompressFile(in, path, out, containerPath, inBuf, outBuf);
        // Checked again, as the file may have grown while it was read.
        if (read > UINT32_MAX) ThrowTooLarge(path);
        if (read != size) {
            // The file changed while it was packed: record what was stored.
            uint8_t field[4];
            PutU32(field, static_cast<uint32_t>(read));
            // Overwrites only the size field; the next entry's header still goes after this
            // entry's stream, as 547 relies on.
            out.WriteAt(field, 4, sizeAt, containerPath);
        }
    }
}

// Push blocks once this many chunks wait, so the inner producer waits for the outer thread instead
// of filling memory.
constexpr size_t kQueuedChunks = 32;  // at most 2 MiB between the two streams

// The outer stream: takes the inner container's bytes in chunks and
// deflates them into the package on its own thread.
class OuterStream {
  public:
    // The thread runs Run at once and waits there for chunks.
    OuterStream(FileHandle& out, const std::string& path)
        : out_(out), path_(path), thread_([this] { Run(); }) {}
    // Reached without Finish when an exception unwinds: abandoned_ makes Run return without
    // finishing the stream. After Finish the thread is already joined and joinable() is false.
    ~OuterStream() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            abandoned_ = closed_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    OuterStream(const OuterStream&) = delete;
    OuterStream& operator=(const OuterStream&) = delete;

    // Takes bytes of the inner container; throws what the outer thread met.
    void Write(const uint8_t* data, size_t n) {
        // Every byte of the inner container is counted here; Finish returns the count as the inner
        // entry's size.
        size_ += n;
        while (n > 0) {
            if (pending_.empty()) pending_.reserve(kBufferSize);
            // A chunk is filled up to 64 KiB before it is queued: with 60 KiB pending and 10 KiB
            // given, 4 KiB completes a chunk that is pushed and 6 KiB starts the next.
            const size_t take = std::min(n, kBufferSize - pending_.size());
            pending_.insert(pending_.end(), data, data + take);
            data += take;
            n -= take;
            if (pending_.size() == kBufferSize) Push();
        }
    }
    // Ends the stream and waits for the thread; the inner container's size.
    uint64_t Finish() {
        // The last, partial chunk.
        if (!pending_.empty()) Push();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        thread_.join();
        // Read without the lock, as the thread has ended.
        if (failure_) std::rethrow_exception(failure_);
        return size_;
    }

  private:
    void Push() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waking on a failure as well lets the producer throw instead of waiting forever on a
        // queue that a dead thread no longer drains.
        changed_.wait(lock, [&] { return queue_.size() < kQueuedChunks || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        queue_.push_back(std::move(pending_));
        // The moved-from vector is cleared, so the next Write sees it empty and reserves a fresh
        // chunk.
        pending_.clear();
        // Wakes Run, which waits for a chunk.
        changed_.notify_all();
    }

    void Run() {
        try {
            Deflater zs;
            const auto sink = [this](const uint8_t* d, size_t n) { out_.WriteAll(d, n, path_); };
            for (;;) {
                std::vector<uint8_t> chunk;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
                    // abandoned_ wins over queued chunks: on the destructor path nothing more is
                    // written and the stream stays unfinished.
                    if (abandoned_) return;
                    // Closed with nothing left: every chunk has been compressed. Closed with
                    // chunks still queued, the loop keeps draining them first.
                    if (queue_.empty()) break;
                    chunk = std::move(queue_.front());
                    queue_.pop_front();
                }
                // Frees a Push waiting on a full queue.
                changed_.notify_all();
                // Compression and writing happen outside the lock, so the producer can keep
                // queueing meanwhile.
                zs.Feed(chunk.data(), chunk.size(), Z_NO_FLUSH, sink);
            }
            zs.Feed(nullptr, 0, Z_FINISH, sink);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Rethrown in the producer by the next Push or by Finish.
            failure_ = std::current_exception();
            changed_.notify_all();
        }
    }

    FileHandle& out_;
    // A reference: the caller's path must outlive the stream.
    const std::string& path_;
    std::vector<uint8_t> pending_;
    uint64_t size_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    bool closed_ = false, abandoned_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: starts once everything above is made
};

// Holds the whole file in memory; the size field then comes from the bytes actually read, so no
// patch is needed afterwards.
std::string ReadWhole(const std::string& path) {
    FileHandle in = FileHandle::OpenRead(path);
    std::string bytes;
    std::vector<uint8_t> buf(kBufferSize);
    while (size_t n = in.ReadSome(buf.data(), buf.size(), path))
        bytes.append(reinterpret_cast<const char*>(buf.data()), n);
    return bytes;
}

// The header layout AppendEntries builds: name length, name, size.
std::vector<uint8_t> EntryHeader(const std::string& name, uint32_t size) {
    std::vector<uint8_t> header(8 + name.size());
    PutU32(header.data(), static_cast<uint32_t>(name.size()));
    std::copy(name.begin(), name.end(), header.begin() + 4);
    PutU32(header.data() + 4 + name.size(), size);
    return header;
}

// The inner container, written into `outer` as its entries come.
void StreamInner(const std::vector<std::string>& paths,
                 const std::function<void(size_t index)>& awaitFile, OuterStream& outer) {
    uint8_t count[4];
    PutU32(count, static_cast<uint32_t>(paths.size()));
    // The inner count goes through the outer stream like every other inner byte.
    outer.Write(count, 4);
    Deflater zs;
    const auto sink = [&outer](const uint8_t* d, size_t n) { outer.Write(d, n); };
    for (size_t i = 0; i < paths.size(); ++i) {
        // Waited for before the file is read, as AppendEntries does.
        if (awaitFile) awaitFile(i);
        const std::string bytes = ReadWhole(paths[i]);
        if (bytes.size() > UINT32_MAX)
            throw std::runtime_error("File \"" + paths[i] +
                                     "\" is 4 GiB or larger and cannot be stored in a slideshow "
                                     "package");
        const std::vector<uint8_t> header =
            EntryHeader(BareFileName(paths[i]), static_cast<uint32_t>(bytes.size()));
        outer.Write(header.data(), header.size());
        // As PackFiles feeds a file: in reads of its buffer's size, then the end.
        Deflater entry;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        // A 150 KiB file is fed as 64, 64 and 22 KiB, then an empty Z_FINISH call ends its stream.
        for (size_t at = 0; at < bytes.size(); at += kBufferSize)
            entry.Feed(data + at, std::min(kBufferSize, bytes.size() - at), Z_NO_FLUSH, sink);
        entry.Feed(nullptr, 0, Z_FINISH, sink);
    }
}

}  // namespace

void PackWithInnerContainer(const std::string& innerName,
                            const std::vector<std::string>& innerPaths,
                            const std::function<void(size_t index)>& awaitFile,
                            const std::vector<std::string>& members,
                            const std::string& containerPath) {
    FileHandle out = FileHandle::Create(containerPath);
    try {
        uint8_t count[4];
        PutU32(count, static_cast<uint32_t>(1 + members.size()));
        out.WriteAll(count, 4, containerPath);
        // Size 0 for now: the inner container's size is known only once it has been streamed.
        const std::vector<uint8_t> header = EntryHeader(innerName, 0);
        // Offset of the size field that is patched after the inner stream.
        const uint64_t sizeAt = out.Position(containerPath) + 4 + innerName.size();
        out.WriteAll(header.data(), header.size(), containerPath);
        uint64_t innerSize = 0;
        {
            // Scoped so the outer stream is finished or abandoned, and its thread joined, before
            // anything else touches the file.
            OuterStream outer(out, containerPath);
            StreamInner(innerPaths, awaitFile, outer);
            // Joins the thread, so every compressed byte is in the file before the size patch and
            // the members follow.
            innerSize = outer.Finish();
        }
        // Checked after streaming; the throw reaches the catch below, which removes the whole
        // container.
        if (innerSize > UINT32_MAX)
            throw std::runtime_error("The pictures of \"" + containerPath +
                                     "\" come to 4 GiB or more and cannot be stored");
        uint8_t size[4];
        PutU32(size, static_cast<uint32_t>(innerSize));
        out.WriteAt(size, 4, sizeAt, containerPath);  // leaves the position at the end
        // Members are appended as ready files, with no waiting.
        AppendEntries(members, out, containerPath, {});
        out.Close(containerPath);
    } catch (...) {
        out = FileHandle();
        RemoveFile(containerPath);  // no partial container stays behind
        throw;
    }
}

}  // namespace qv

