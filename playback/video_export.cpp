/*
 * Writes a show to a video file under a temporary name in the target's folder. A rendering thread
 * pulls frames from the fixed-rate show into a four-frame queue. The calling thread pops them,
 * encodes each (repeating a frame the show hands back twice in a row), writes the soundtrack up to
 * each frame's time and reports progress. Leaving the frame loop destroys the render thread, which
 * closes the queue and joins, so the renderer stops before the show goes away. The temporary is
 * renamed onto the target only after the writer finishes; otherwise its destructor removes it.
 */
#include "playback/video_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "common/abandoned_files.h"
#include "platform/video/soundtrack.h"

namespace qv::playback {
namespace {

// ".<name>.XXXXXXXX.part" (eight hexadecimal digits): a temporary video.
bool IsTemporaryVideoName(const std::string& name) {
    constexpr size_t kTail = 1 + 8 + 5;  // ".XXXXXXXX.part"
    if (name.size() < 2 + kTail || name[0] != '.' || !name.ends_with(".part")) return false;
    // Example: ".a.0123abcd.part" has 16 characters, so digits is 16 - 14 + 1 = 3; name[2] must be
    // the dot and name[3..10] the hex digits.
    const size_t digits = name.size() - kTail + 1;
    if (name[digits - 1] != '.') return false;
    for (size_t i = digits; i < digits + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// The file the video is written to before it takes the target's name: in
// the target's folder (so the rename stays on one file system), locked
// while written, removed unless committed. Temporaries that killed exports
// left in that folder go first.
class TemporaryTarget {
  public:
    explicit TemporaryTarget(const std::string& target) : target_(target) {
        const size_t slash = target.find_last_of('/');
        // The folder keeps its trailing slash so folder + "." + name joins directly; with no slash
        // the folder is empty and the path is relative.
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        RemoveAbandonedFiles(folder, IsTemporaryVideoName);
        std::random_device entropy;
        // O_EXCL makes creation fail with EEXIST when the name is taken, so another random suffix
        // is tried, up to 100 times; any other error throws at once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", entropy());
            std::string path = folder + "." + name + "." + suffix + ".part";
            FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file.IsOpen()) {
                try {
                    LockWhileWriting(file, path);
                } catch (...) {
                    ::unlink(path.c_str());
                    throw;
                }
                // path_ is set only once the file is created and locked, so the destructor removes
                // only a file this object made.
                path_ = std::move(path);
                lock_ = std::move(file);
                return;
            }
            if (errno != EEXIST)
                throw std::runtime_error("Cannot write the video file \"" + target +
                                         "\": " + std::strerror(errno));
        }
        throw std::runtime_error("Cannot write the video file \"" + target + "\"");
    }
    ~TemporaryTarget() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    const std::string& Path() const { return path_; }
    void Commit() {
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            throw std::runtime_error("Cannot write the video file \"" + target_ +
                                     "\": " + std::strerror(errno));
        // Cleared so the destructor does not remove the file under its new name.
        path_.clear();
    }

  private:
    std::string target_, path_;
    FileHandle lock_;  // holds the temporary's lock until it is renamed or removed
};

// Frames handed from the rendering thread to the encoding one; bounded, so
// the renderer runs only a few frames ahead. A null frame ends the show.
class FrameQueue {
  public:
    using Frame = std::shared_ptr<const gdi::Bitmap>;
    explicit FrameQueue(size_t capacity) : capacity_(capacity) {}

    // False when the queue was closed (the export stopped).
    bool Push(Frame frame) {
        std::unique_lock lock(mutex_);
        // Blocks while the queue is full, and wakes when the exporter closes it, so a renderer
        // stuck on a full queue can return.
        changed_.wait(lock, [&] { return closed_ || frames_.size() < capacity_; });
        if (closed_) return false;
        frames_.push_back(std::move(frame));
        changed_.notify_all();
        return true;
    }
    void Fail(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        error_ = error;
        changed_.notify_all();
    }
    // Rethrows the renderer's error.
    Frame Pop() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return error_ || !frames_.empty(); });
        // An error is rethrown before any frames still queued are handed out.
        if (error_) std::rethrow_exception(error_);
        Frame frame = std::move(frames_.front());
        frames_.pop_front();
        // Wakes a renderer waiting in Push for room.
        changed_.notify_all();
        return frame;
    }
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

  private:
    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> frames_;
    std::exception_ptr error_;
    bool closed_ = false;
};

class RenderThread {
  public:
    RenderThread(FixedRateShow& show, FrameQueue& queue)
        : queue_(queue), thread_([&show, &queue] {
              try {
                  for (;;) {
                      FrameQueue::Frame frame = show.NextFrame();
                      const bool last = !frame;
                      // The null frame is pushed so the exporter sees the end; a false Push means
                      // the export stopped, and the thread returns.
                      if (!queue.Push(std::move(frame)) || last) return;
                  }
              } catch (...) {
                  // Any exception from the show is passed to the exporting thread, where Pop
                  // rethrows it.
                  queue.Fail(std::current_exception());
              }
          }) {}
    ~RenderThread() {
        // Without Close first, a renderer waiting in Push on a full queue would never return and
        // the join would block.
        queue_.Close();
        thread_.join();
    }

  private:
    FrameQueue& queue_;
    std::thread thread_;
};

}  // namespace

std::pair<int, int> ExportedVideoSize(const ShowContent& content,
                                      const VideoExportSettings& s) {
    // Only when either side is zero or negative does the size come from the first picture.
    if (s.width > 0 && s.height > 0) {
        video::CheckVideoSize(s.width, s.height);
        return {s.width, s.height};
    }
    const auto first = content.pictureAt(0);
    if (!first || first->Empty()) throw std::runtime_error("The first picture cannot be read");
    // Even sides, and no larger than the encoders take.
    return video::FitVideoSize(first->Width(), first->Height());
}

bool ExportVideo(const ShowContent& content, const VideoExportSettings& settings,
                 const std::string& target, const VideoProgress& progress) {
    // Checked before anything is made, so an empty time line creates no temporary file.
    if (content.pictureCount <= 0)
        throw std::runtime_error("The time line is empty: there is nothing to export.");
    const auto [width, height] = ExportedVideoSize(content, settings);
    video::WriterSettings ws;
    ws.format = settings.format;
    ws.width = width;
    ws.height = height;
    ws.fps = settings.fps;
    ws.quality = settings.quality < 0 ? video::DefaultQuality(settings.format) : settings.quality;
    ws.sound = !content.songs.empty();

    FixedRateShow show(content, width, height, settings.fps, settings.seed);
    TemporaryTarget file(target);
    video::VideoWriter writer(file.Path(), ws);
    std::optional<video::Soundtrack> sound;
    if (ws.sound) {
        // The level is in percent, taken to 0..200: 150 gives a gain of 1.5, 250 gives 2.0.
        const float gain = float(std::clamp(settings.musicLevel, 0, kMaxMusicLevel)) / 100.0f;
        sound.emplace(content.songs, gain, show.LengthMs() * video::kSoundRate / 1000);
    }
    // Each Read asks for at most 4800, and the buffer holds twice that many floats.
    std::vector<float> samples(2 * 4800);
    int64_t soundDone = 0;
    auto writeSoundUntil = [&](int64_t until) {
        while (sound && soundDone < until) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(until - soundDone, 4800));
            const size_t got = sound->Read(samples.data(), want);
            // The soundtrack is exhausted; the loop ends instead of spinning.
            if (got == 0) return;
            writer.WriteSound(samples.data(), got);
            soundDone += int64_t(got);
        }
    };

    const int64_t total = show.FrameCount();
    {
        FrameQueue queue(4);
        RenderThread rendering(show, queue);
        FrameQueue::Frame last;
        for (int64_t k = 0;; ++k) {
            FrameQueue::Frame frame = queue.Pop();
            if (!frame) break;
            // Only pointer identity is compared: the show returning the same bitmap again is
            // encoded as a repeat.
            if (frame == last)
                writer.RepeatFrame();
            else
                writer.WriteFrame(*frame);
            last = std::move(frame);
            // Sound is kept up to the end of frame k: at 30 fps, after frame 0 that is kSoundRate
            // / 30 samples.
            writeSoundUntil((k + 1) * video::kSoundRate / settings.fps);
            // Cancelling returns from inside the block: the renderer is stopped, then the writer
            // and the temporary are destroyed, leaving no file behind.
            if (progress && !progress(k + 1, total)) return false;
        }
    }
    // Writes the samples that the per-frame rounding left unwritten.
    writeSoundUntil(INT64_MAX);
    // The writer finishes before the rename, so the target's name appears only on a complete file.
    writer.Finish();
    file.Commit();
    return true;
}

}  // namespace qv::playback
