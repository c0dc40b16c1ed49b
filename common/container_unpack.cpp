// Reading packed file containers. Every field is checked: containers may come
// from anywhere, and an entry name must never reach outside the destination.

#include <zlib.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/container.h"
#include "common/file_handle.h"
#include "common/member_names.h"
#include "common/paths.h"

namespace qv {
namespace {

// Size of the read buffer and of the inflate output buffer.
constexpr size_t kBufferSize = 64 * 1024;
// An entry may expand this much, once past the first MiB: far beyond what
// pictures and songs (already compressed) need, far below a bomb's ratio.
constexpr uint64_t kMaxExpansion = 1000;
// Below 1 MiB of output the ratio is not checked, so small files that compress very well pass.
constexpr uint64_t kRatioFloor = 1024 * 1024;

// Refuses an entry that would not fit the free space of the destination's
// file system.
void CheckFreeSpace(const std::string& dest, const std::string& container,
                    const ContainerEntry& entry) {
    // An empty result means the free space is unknown.
    const std::optional<uint64_t> free = FreeBytes(dest);
    if (!free) return;  // the write itself will tell
    // Checked against each entry on its own, when its header is read; entries written before have
    // already taken their space.
    if (entry.size > *free)
        throw std::runtime_error("Not enough space to unpack \"" + container + "\": \"" +
                                 entry.name + "\" needs " + std::to_string(entry.size) +
                                 " bytes, " + std::to_string(*free) + " are free in \"" + dest +
                                 "\"");
}

class Inflater {
  public:
    Inflater() {
        if (inflateInit(&zs_) != Z_OK)
            throw std::runtime_error("Cannot start the zlib decompressor");
    }
    // Reset reuses the same stream state for the next entry.
    void Reset() { inflateReset(&zs_); }
    ~Inflater() { inflateEnd(&zs_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream* operator->() { return &zs_; }
    z_stream* get() { return &zs_; }

  private:
    z_stream zs_{};
};

// Bytes below 0x20 and 0x7f become \x escapes (a newline becomes \x0a), so an error message cannot
// carry control characters; bytes from 0x80 up stay as they are.
std::string Printable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool IsBareName(const std::string& name) {
    // The name is length-prefixed and may hold a NUL byte, which would cut the path short where it
    // is passed as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Walks a container entry by entry through one 64 KiB read buffer; the
// bytes after each zlib stream stay in the buffer for the next entry.
class ContainerReader {
  public:
    explicit ContainerReader(const std::string& path)
        : path_(path), file_(FileHandle::OpenRead(path)), buf_(kBufferSize) {}

    // Read as signed: a count above 0x7fffffff becomes negative, and the loops over it then run no
    // times.
    int32_t ReadCount() { return static_cast<int32_t>(ReadU32("the entry count")); }

    ContainerEntry ReadEntryHeader(int index) {
        const std::string where = "entry " + std::to_string(index + 1);
        uint32_t length = ReadU32("the name length of " + where);
        // Checked before the resize, so a huge declared length never allocates.
        if (length == 0 || length > kMaxEntryName)
            throw std::runtime_error("Container \"" + path_ + "\" has an invalid name length (" +
                                     std::to_string(static_cast<int32_t>(length)) + ") in " +
                                     where);
        ContainerEntry entry;
        entry.name.resize(length);
        ReadExact(entry.name.data(), length, "the name of " + where);
        if (!IsBareName(entry.name))
            throw std::runtime_error("Container \"" + path_ + "\" holds an unsafe entry name \"" +
                                     Printable(entry.name) + "\"");
        // A non-empty answer names why the name cannot be used here.
        const std::string why = SystemNameProblem(entry.name);
        if (!why.empty())
            throw std::runtime_error("Container \"" + path_ + "\" holds the entry name \"" +
                                     Printable(entry.name) + "\", which is not safe here: " + why);
        entry.size = ReadU32("the size of \"" + Printable(entry.name) + "\"");
        if (entry.size > kMaxEntrySize)
            throw std::runtime_error("Container \"" + path_ + "\" declares \"" +
                                     Printable(entry.name) + "\" as " + std::to_string(entry.size) +
                                     " bytes, more than any picture or song can be (" +
                                     std::to_string(kMaxEntrySize) + ")");
        return entry;
    }

    // Inflates the entry's zlib stream, handing the bytes to `sink`; checks
    // that the stream yields exactly the declared size.
    void Inflate(const ContainerEntry& entry,
                 const std::function<void(const uint8_t*, size_t)>& sink) {
        // The shared stream is reset so each entry starts a fresh zlib stream.
        zs_.Reset();
        uint64_t produced = 0, consumedTotal = 0;
        const std::string what = "entry \"" + Printable(entry.name) + "\" of \"" + path_ + "\"";
        for (;;) {
            bool atEnd = false;
            // Refills only when the buffer is empty; atEnd records that the file had nothing more.
            if (avail_ == 0) atEnd = !Fill();
            zs_->next_in = buf_.data() + pos_;
            zs_->avail_in = static_cast<uInt>(avail_);
            zs_->next_out = out_.data();
            zs_->avail_out = static_cast<uInt>(out_.size());
            int rc = inflate(zs_.get(), Z_NO_FLUSH);
            // Only what zlib took is consumed; bytes past the stream's end stay in the buffer for
            // the next header.
            size_t consumed = avail_ - zs_->avail_in;
            pos_ += consumed;
            avail_ -= consumed;
            consumedTotal += consumed;
            size_t got = out_.size() - zs_->avail_out;
            // Checked before the bytes reach the sink, so output beyond the declared size is never
            // written.
            if (produced + got > entry.size)
                throw std::runtime_error("The " + what + " holds more than its declared size of " +
                                         std::to_string(entry.size) + " bytes");
            produced += got;
            // 2 MiB of output from 1 KiB of input gives 2097152 / 1000 = 2097 > 1024, which is
            // refused.
            if (produced > kRatioFloor && produced / kMaxExpansion > consumedTotal)
                throw std::runtime_error("The " + what + " expands more than " +
                                         std::to_string(kMaxExpansion) +
                                         " times: it is not a slideshow's file");
            if (got > 0) sink(out_.data(), got);
            if (rc == Z_STREAM_END) break;
            if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR)
                throw std::runtime_error("Error: the data of the " + what + " is damaged");
            if (rc == Z_MEM_ERROR)
                throw std::runtime_error("Out of memory while unpacking the " + what);
            // Z_BUF_ERROR with input still to come only means inflate needs more; at end of file
            // it means the container is truncated.
            if (rc == Z_BUF_ERROR && atEnd)
                throw std::runtime_error("Stream read error: \"" + path_ +
                                         "\" ends in the middle of the " + what);
        }
        // The stream ended correctly but gave fewer bytes than declared.
        if (produced < entry.size)
            throw std::runtime_error("Stream read error: the " + what +
                                     " ends before its declared size of " +
                                     std::to_string(entry.size) + " bytes");
    }

    const std::string& Path() const { return path_; }

  private:
    // Starts the buffer over; false at end of file.
    bool Fill() {
        pos_ = 0;
        avail_ = file_.ReadSome(buf_.data(), buf_.size(), path_);
        return avail_ > 0;
    }

    // Copies from the buffer, refilling it when it runs dry, and throws at end of file.
    void ReadExact(void* data, size_t n, const std::string& what) {
        auto* p = static_cast<uint8_t*>(data);
        while (n > 0) {
            if (avail_ == 0 && !Fill())
                throw std::runtime_error("Stream read error: \"" + path_ + "\" ends before " +
                                         what);
            size_t take = std::min(n, avail_);
            std::copy_n(buf_.data() + pos_, take, p);
            p += take;
            n -= take;
            pos_ += take;
            avail_ -= take;
        }
    }

    uint32_t ReadU32(const std::string& what) {
        uint8_t b[4];
        ReadExact(b, 4, what);
        // The four bytes as the container's little-endian integer.
        return GetU32(b);
    }

    std::string path_;
    FileHandle file_;
    Inflater zs_;  // reset for each entry: one allocation per container
    std::vector<uint8_t> buf_, out_ = std::vector<uint8_t>(kBufferSize);
    size_t pos_ = 0;
    size_t avail_ = 0;
};

}  // namespace

void UnpackFiles(const std::string& containerPath, const std::string& destFolder) {
    UnpackFilesEach(containerPath, destFolder, {});
}

bool UnpackFilesEach(const std::string& containerPath, const std::string& destFolder,
                     const UnpackWatch& watch) {
    const std::string dest = WithTrailingSlash(destFolder);
    ContainerReader reader(containerPath);
    const int32_t count = reader.ReadCount();
    // A negative count is told as 0, matching the loop that runs no times.
    if (watch.onCount) watch.onCount(count < 0 ? 0 : count);
    // Thrown from the sink to leave Inflate when keepGoing says stop, and told apart from real
    // errors by its type.
    struct Stopped {};
    for (int32_t i = 0; i < count; ++i) {
        ContainerEntry entry = reader.ReadEntryHeader(i);
        // Checked before the entry's old file is removed or anything is written.
        CheckFreeSpace(dest, containerPath, entry);
        const std::string target = dest + entry.name;
        // A file of that name is replaced by a new one rather than truncated:
        // file systems flush a truncated file on close, which made a
        // container repeating one name take minutes.
        RemoveFile(target);
        FileHandle out = FileHandle::Create(target);
        try {
            reader.Inflate(entry, [&](const uint8_t* data, size_t n) {
                // Asked before every chunk is written.
                if (watch.keepGoing && !watch.keepGoing()) throw Stopped{};
                out.WriteAll(data, n, target);
            });
            out.Close(target);
        } catch (const Stopped&) {
            // The descriptor is closed before the unlink.
            out = FileHandle();
            ::unlink(target.c_str());
            return false;
        } catch (...) {
            out = FileHandle();
            RemoveFile(target);  // no cut-short entry stays
            throw;
        }
        if (watch.onEntry) watch.onEntry(entry.name);
        // A stop after a complete entry returns true only when that entry was the last.
        if (watch.keepGoing && !watch.keepGoing()) return i + 1 == count;
    }
    return true;
}

// Each entry is inflated into a sink that drops the bytes, because compressed lengths are not
// stored and the next header begins only after the stream's end; the streams and sizes are checked
// on the way.
std::vector<ContainerEntry> ListContainer(const std::string& containerPath) {
    ContainerReader reader(containerPath);
    std::vector<ContainerEntry> entries;
    const int32_t count = reader.ReadCount();
    for (int32_t i = 0; i < count; ++i) {
        entries.push_back(reader.ReadEntryHeader(i));
        reader.Inflate(entries.back(), [](const uint8_t*, size_t) {});
    }
    return entries;
}

}  // namespace qv
