// Many-page files: `qvtool create` of a TIFF of many small pages, of a GIF
// of as many frames (the first count) and of a DICOM file of many frames (each page probed,
// thumbnailed and written once), timed as a child process, wall clock and processor time; then the
// peak memory of `qvtool probe` on a large DICOM file. Taking every page must cost time in
// proportion to the pages, and probing must not hold the file twice.
//
//   bench_many_pages [--pages 1000,4000] [--frames 400] [--probe-mib 400]
//                    [--qvtool PATH]   (another build, for a before-and-after)
//
// The files are written here (libtiff, GDCM) into a temporary folder.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>
#include <gif_lib.h>
#include <tiffio.h>

namespace {

namespace fs = std::filesystem;

// Pages of 32 x 32 RGB, each of its own colour, in one strip.
void WriteTiff(const std::string& path, int pages) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(path.c_str(), "w"), TIFFClose);
    if (!t) std::abort();
    std::vector<std::uint8_t> strip(32 * 32 * 3);
    for (int p = 0; p < pages; ++p) {
        for (std::size_t i = 0; i < strip.size(); i += 3)
            strip[i] = std::uint8_t(p), strip[i + 1] = std::uint8_t(p >> 8), strip[i + 2] = 99;
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, 32);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, 32);
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, 32);
        TIFFSetField(t.get(), TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFWriteEncodedStrip(t.get(), 0, strip.data(), tmsize_t(strip.size()));
        TIFFWriteDirectory(t.get());
    }
}

// Frames of 32 x 32 over the whole screen, each of its own colour table.
void WriteGif(const std::string& path, int frames) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) std::abort();
    EGifPutScreenDesc(gif, 32, 32, 1, 0, nullptr);
    std::vector<GifPixelType> row(32);
    for (int p = 0; p < frames; ++p) {
        for (int x = 0; x < 32; ++x) row[std::size_t(x)] = GifPixelType((x + p) & 1);
        const GifColorType colours[2] = {{GifByteType(p), GifByteType(p >> 8), 99}, {0, 0, 0}};
        ColorMapObject* map = GifMakeMapObject(2, colours);
        EGifPutImageDesc(gif, 0, 0, 32, 32, false, map);
        for (int y = 0; y < 32; ++y) EGifPutLine(gif, row.data(), 32);
        GifFreeMapObject(map);
    }
    EGifCloseFile(gif, &error);
}

// Frames of side x side 16-bit grey.
void WriteDicom(const std::string& path, unsigned side, unsigned frames) {
    gdcm::ImageWriter writer;
    gdcm::Image& image = writer.GetImage();
    image.SetNumberOfDimensions(3);
    const unsigned dims[3] = {side, side, frames};
    image.SetDimensions(dims);
    image.SetPixelFormat(gdcm::PixelFormat::UINT16);
    image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
    image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    std::vector<char> pixels(std::size_t(side) * side * frames * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = char(i * 7 / 5);
    gdcm::DataElement data(gdcm::Tag(0x7FE0, 0x0010));
    data.SetByteValue(pixels.data(), std::uint32_t(pixels.size()));
    image.SetDataElement(data);
    writer.SetFileName(path.c_str());
    if (!writer.Write()) std::abort();
}

struct Run {
    double wall = 0, cpu = 0, peak_mib = 0;
    int status = -1;
};

// Runs the command line in a child process: its wall and processor time and
// its peak resident memory.
Run Measure(std::vector<std::string> args) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peak_mib = double(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::vector<int> Numbers(const char* list) {
    std::vector<int> out;
    for (const char* p = list; *p != 0;) {
        char* end = nullptr;
        out.push_back(int(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != 0) break;
    }
    return out;
}

void PrintCreate(const char* what, int count, const Run& r) {
    std::printf("%-28s %6d %10.2f %10.2f %10.3f %8.1f%s\n", what, count, r.wall, r.cpu,
                count > 0 ? 1000.0 * r.cpu / count : 0.0, r.peak_mib,
                r.status == 0 ? "" : "  (failed)");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> pages = {1000, 4000};
    int frames = 400, probe_mib = 400;
    std::string qvtool = QVTOOL_PATH;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pages") == 0) pages = Numbers(argv[i + 1]);
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--probe-mib") == 0) probe_mib = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--qvtool") == 0) qvtool = argv[i + 1];
    }
    gdcm::Trace::SetWarning(false);
    std::string pattern = (fs::temp_directory_path() / "qv_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string dir = pattern;

    std::printf(
        "qvtool create of many-page files (wall and CPU seconds, CPU ms per page,\n"
        "peak resident MiB):\n");
    std::printf("%-28s %6s %10s %10s %10s %8s\n", "file", "pages", "wall s", "cpu s", "ms/page",
                "peak");
    for (int n : pages) {
        const std::string tiff = dir + "/pages" + std::to_string(n) + ".tif";
        WriteTiff(tiff, n);
        PrintCreate("TIFF, 32 x 32 RGB", n, Measure({qvtool, "create", dir + "/out.qvs", tiff}));
        fs::remove(tiff);
    }
    if (!pages.empty()) {
        const std::string gif = dir + "/frames.gif";
        WriteGif(gif, pages.front());
        PrintCreate("GIF, 32 x 32", pages.front(),
                    Measure({qvtool, "create", dir + "/out.qvs", gif}));
        fs::remove(gif);
    }
    if (frames > 0) {
        const std::string dicom = dir + "/frames.dcm";
        WriteDicom(dicom, 64, unsigned(frames));
        PrintCreate("DICOM, 64 x 64 16-bit", frames,
                    Measure({qvtool, "create", dir + "/out.qvs", dicom}));
        fs::remove(dicom);
    }
    if (probe_mib > 0) {
        // Frames of 1024 x 1024 at 2 bytes: 2 MiB each.
        const std::string dicom = dir + "/large.dcm";
        WriteDicom(dicom, 1024, unsigned(probe_mib / 2));
        const double mib = double(fs::file_size(dicom)) / (1 << 20);
        const Run r = Measure({qvtool, "probe", dicom});
        std::printf("\nqvtool probe of a %.0f MiB DICOM file: peak %.1f MiB resident, %.2f s%s\n",
                    mib, r.peak_mib, r.wall, r.status == 0 ? "" : "  (failed)");
    }
    fs::remove_all(dir);
    return 0;
}
