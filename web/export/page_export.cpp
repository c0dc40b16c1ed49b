/*
 * Writes a slideshow package as a single HTML page. ExportWebPage reads the template and splits it
 * at its marker, reads the package through a work folder, and sums the media sizes to decide on
 * reducing pictures. Inside WriteFileSafely it then writes the template's head, one Base64 data
 * block per picture and per song, a JSON block of settings that names the blocks by id, and the
 * template's tail. PageWriter counts the bytes written, and progress is reported before each item
 * and once at the end.
 */
#include "web/export/page_export.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "common/file_handle.h"
#include "common/package.h"
#include "common/safe_write.h"
#include "common/work_folders.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/operations.h"

namespace qv::web {

namespace {

constexpr const char* kMarker = "<!--QV-SHOW-->";

// Reads in 64 KiB pieces until ReadSome returns 0; an empty file gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    FileHandle file = FileHandle::OpenRead(path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const std::size_t n = file.ReadSome(buffer, sizeof buffer, path);
        if (n == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

std::string BareName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The picture reduced to fit the reduced box, or the bytes as they are when
// it fits already or is not a picture the loader reads.
std::vector<std::uint8_t> ReducedPicture(std::vector<std::uint8_t> bytes, const std::string& name) {
    auto loaded = imaging::LoadPicturesFromMemory(bytes.data(), bytes.size(), name);
    // Bytes the loader cannot read, or that load only as a placeholder, go out unchanged.
    if (loaded.empty() || loaded.front().placeholder) return bytes;
    const imaging::Picture& picture = loaded.front().picture;
    const int w = picture.Width(), h = picture.Height();
    if (w <= kReducedWidth && h <= kReducedHeight) return bytes;
    // The smaller ratio keeps proportions: 4000 × 3000 gives min(0.48, 0.36) = 0.36, so 1440 ×
    // 1080.
    const double scale = std::min(double(kReducedWidth) / w, double(kReducedHeight) / h);
    // The clamp keeps very thin pictures at least one pixel: 10000 × 1 scales the height to 0.192,
    // which rounds to 0 and is kept at 1.
    const int rw = std::clamp(static_cast<int>(std::lround(w * scale)), 1, kReducedWidth);
    const int rh = std::clamp(static_cast<int>(std::lround(h * scale)), 1, kReducedHeight);
    // Every reduced picture is re-encoded as JPEG, whatever it was, with the loaded parameters but
    // not progressive.
    imaging::EncoderParams params = loaded.front().params;
    params.progressive = false;
    return imaging::EncodeJpeg(imaging::Resample(picture, rw, rh, imaging::Filter::kLanczos3),
                               params);
}

class PageWriter {
  public:
    PageWriter(const std::string& path) : path_(path), file_(FileHandle::Create(path)) {}
    void Write(const std::string& text) {
        file_.WriteAll(text.data(), text.size(), path_);
        // Counts every byte written, which becomes the result's pageBytes.
        bytes_ += text.size();
    }
    // A data block the browser never executes (its type is not a script's).
    void Block(const std::string& id, const std::uint8_t* data, std::size_t size) {
        Write("<script type=\"application/octet-stream\" id=\"" + id + "\">");
        // A multiple of 3, so only the last chunk can carry padding and the pieces join into the
        // Base64 of the whole block.
        constexpr std::size_t kChunk = 3 * 16384;
        for (std::size_t at = 0; at < size; at += kChunk)
            Write(Base64(data + at, std::min(kChunk, size - at)));
        Write("</script>\n");
    }
    void Close() { file_.Close(path_); }
    std::uint64_t Bytes() const { return bytes_; }

  private:
    std::string path_;
    FileHandle file_;
    std::uint64_t bytes_ = 0;
};

// The items are already JSON text and are joined as they are.
std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

// A private, empty folder for reading the package, deleted on scope exit.
class ReadingFolder {
  public:
    // Empties whatever an earlier run left in the claimed folder before the package is read into
    // it.
    ReadingFolder() : claim_(ClaimWorkFolder(kToolWorkName, false)) {
        claim_.Create().DeleteContents();
    }
    ~ReadingFolder() { claim_.DeleteFolder(); }
    ReadingFolder(const ReadingFolder&) = delete;
    ReadingFolder& operator=(const ReadingFolder&) = delete;
    const std::string& Path() const { return claim_.Folder(); }

  private:
    FolderClaim claim_;
};

}  // namespace

WebExportResult ExportWebPage(const std::string& packagePath, const std::string& templatePath,
                              const std::string& outPath, Reduce reduce,
                              const WebExportProgress& progress) {
    // work lives until the call returns, so the folder is deleted only after the page is written.
    ReadingFolder work;
    return ExportWebPage(packagePath, templatePath, outPath, work.Path(), reduce, progress);
}

WebExportResult ExportWebPage(const std::string& packagePath, const std::string& templatePath,
                              const std::string& outPath, const std::string& workFolder,
                              Reduce reduce, const WebExportProgress& progress) {
    const std::vector<std::uint8_t> templateBytes = ReadAll(templatePath);
    const std::string page(templateBytes.begin(), templateBytes.end());
    // Checked before the package is read, so a bad template fails early; the first marker found is
    // used.
    const std::size_t marker = page.find(kMarker);
    if (marker == std::string::npos)
        throw std::runtime_error("The web page template \"" + templatePath +
                                 "\" has no show marker");

    const SlideshowPackage show = ReadPackage(packagePath, workFolder);
    WebExportResult result;
    // Sizes are taken before any reduction, so mediaBytes and the automatic decision use the
    // package's own files.
    for (const auto& p : show.pictures) result.mediaBytes += std::filesystem::file_size(p);
    for (const auto& s : show.songs) result.mediaBytes += std::filesystem::file_size(s);
    // kNever never reduces; kAuto reduces only above kReduceAboveBytes.
    result.reduced = reduce == Reduce::kAlways ||
                     (reduce == Reduce::kAuto && result.mediaBytes > kReduceAboveBytes);

    const int total = static_cast<int>(show.pictures.size() + show.songs.size());
    int done = 0;
    const auto report = [&](const std::string& what) {
        if (progress) progress(done, total, what);
    };

    WriteFileSafely(outPath, [&](const std::string& temporary) {
        PageWriter out(temporary);
        // The marker itself is left out, since the tail starts after its length.
        out.Write(page.substr(0, marker));
        std::vector<std::string> pictures, songs, effects;
        for (std::size_t i = 0; i < show.pictures.size(); ++i) {
            report("picture " + std::to_string(i + 1));
            std::vector<std::uint8_t> bytes = ReadAll(show.pictures[i]);
            if (result.reduced)
                bytes = ReducedPicture(std::move(bytes), BareName(show.pictures[i]));
            // Ids are 1-based, and the JSON entry names the same id as its block.
            const std::string id = "qv-p" + std::to_string(i + 1);
            out.Block(id, bytes.data(), bytes.size());
            // The type is read from the bytes after reduction, so a reduced PNG is listed as JPEG.
            pictures.push_back("{\"block\":\"" + id + "\",\"type\":" +
                               JsonString(PictureType(bytes.data(), bytes.size())) + "}");
            ++done;
        }
        for (std::size_t i = 0; i < show.songs.size(); ++i) {
            const std::string name = BareName(show.songs[i]);
            report("song " + std::to_string(i + 1));
            const std::vector<std::uint8_t> bytes = ReadAll(show.songs[i]);
            const std::string id = "qv-s" + std::to_string(i + 1);
            out.Block(id, bytes.data(), bytes.size());
            songs.push_back("{\"block\":\"" + id + "\",\"name\":" + JsonString(name) +
                            ",\"type\":" + JsonString(SongType(name)) + "}");
            ++done;
        }
        for (const auto& line : show.effectLines) effects.push_back(JsonString(line));
        const PlaybackPreferences& p = show.preferences;
        // dot > 0 keeps a name that only starts with a dot whole.
        std::string title = BareName(packagePath);
        if (const auto dot = title.find_last_of('.'); dot != std::string::npos && dot > 0)
            title.resize(dot);
        // Names and texts of the package go in as JSON strings only.
        out.Write("<script type=\"application/json\" id=\"qv-show\">{\"title\":" +
                  JsonString(title) + ",\"viewTime\":" + std::to_string(p.viewTime) +
                  ",\"duration\":" + std::to_string(p.duration) +
                  ",\"background\":" + std::to_string(p.background) +
                  ",\"random\":" + (p.randomEffect ? "true" : "false") +
                  ",\"replay\":" + (p.replay ? "true" : "false") +
                  ",\"effects\":" + JsonList(effects) + ",\"pictures\":" + JsonList(pictures) +
                  ",\"songs\":" + JsonList(songs) +
                  ",\"slides\":" + SlidesJson(show.slides, show.pictures.size()) +
                  "}</script>\n");
        out.Write(page.substr(marker + std::string(kMarker).size()));
        out.Close();
        // Read after Close, when every write has been counted.
        result.pageBytes = out.Bytes();
    });
    // Runs after the page is written, with done equal to total.
    report("done");
    return result;
}

}  // namespace qv::web
