// The loader: reads the file, decides its format (content first, extension
// second) and hands it to one decoder; failures become the placeholder.

#include "platform/imaging/loader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/imaging/colour_profile.h"
#include "platform/imaging/decoders.h"
#include "platform/imaging/format_registry.h"

namespace qv::imaging {

namespace {

using detail::Decoder;
using detail::Pictures;
using detail::Source;

// JPEG in its true colours: the reader lives in the core library, which
// links no colour management; its embedded profile is applied here.
void DecodeJpegInColour(const Source& src, Pictures& out) {
    const std::size_t before = out.Kept().size();
    // Rows decoded into place are converted beside the decoding.
    detail::JpegRowConverter converter;
    Source observed = src;
    observed.rows = &converter;
    detail::DecodeJpeg(observed, out);
    for (std::size_t i = before; i < out.Kept().size(); ++i) {
        LoadedPicture& picture = out.Kept()[i];
        if (converter.Covers(picture.picture))
            detail::DropJpegProfile(picture.params);
        else
            detail::ApplyJpegProfile(picture);
    }
}

struct Format {
    const char* name;
    Decoder decode;
};

const Format kJpeg{"jpeg", DecodeJpegInColour};
const Format kPng{"png", detail::DecodePng};
const Format kJpeg2000{"jpeg2000", detail::DecodeJpeg2000};
const Format kTiff{"tiff", detail::DecodeTiff};
const Format kGif{"gif", detail::DecodeGif};
const Format kRaw{"raw", detail::DecodeRaw};
const Format kBmp{"bmp", detail::DecodeBmp};
const Format kIco{"ico", detail::DecodeIco};
const Format kCur{"cur", detail::DecodeIco};
const Format kPcx{"pcx", detail::DecodePcx};
const Format kDcx{"dcx", detail::DecodeDcx};
const Format kTga{"tga", detail::DecodeTga};
const Format kPnm{"pnm", detail::DecodePnm};
const Format kWbmp{"wbmp", detail::DecodeWbmp};
const Format kPsd{"psd", detail::DecodePsd};
const Format kDicom{"dicom", detail::DecodeDicom};
const Format kWmf{"wmf", detail::DecodeWmf};
const Format kHeif{"heif", detail::DecodeHeif};
const Format kAvif{"avif", detail::DecodeHeif};
const Format kWebp{"webp", detail::DecodeWebp};
const Format kJxl{"jxl", detail::DecodeJxl};

struct Extension {
    const char* ext;
    const Format* format;
};

const Extension kExtensions[] = {
    {"jpg", &kJpeg},     {"jpeg", &kJpeg},    {"jpe", &kJpeg},     {"jif", &kJpeg},
    {"png", &kPng},      {"jp2", &kJpeg2000}, {"j2k", &kJpeg2000}, {"jpc", &kJpeg2000},
    {"j2c", &kJpeg2000}, {"tif", &kTiff},     {"tiff", &kTiff},    {"fax", &kTiff},
    {"g3n", &kTiff},     {"g3f", &kTiff},     {"xif", &kTiff},     {"gif", &kGif},
    {"crw", &kRaw},      {"cr2", &kRaw},      {"nef", &kRaw},      {"raw", &kRaw},
    {"pef", &kRaw},      {"raf", &kRaw},      {"x3f", &kRaw},      {"bay", &kRaw},
    {"orf", &kRaw},      {"srf", &kRaw},      {"mrw", &kRaw},      {"dcr", &kRaw},
    {"sr2", &kRaw},      {"dng", &kRaw},      {"bmp", &kBmp},      {"dib", &kBmp},
    {"rle", &kBmp},      {"ico", &kIco},      {"cur", &kCur},      {"pcx", &kPcx},
    {"dcx", &kDcx},      {"tga", &kTga},      {"targa", &kTga},    {"vda", &kTga},
    {"icb", &kTga},      {"vst", &kTga},      {"pix", &kTga},      {"pxm", &kPnm},
    {"ppm", &kPnm},      {"pgm", &kPnm},      {"pbm", &kPnm},      {"pnm", &kPnm},
    {"wbmp", &kWbmp},    {"psd", &kPsd},      {"dcm", &kDicom},    {"dic", &kDicom},
    {"dicom", &kDicom},  {"v2", &kDicom},     {"wmf", &kWmf},      {"heic", &kHeif},
    {"heif", &kHeif},    {"hif", &kHeif},     {"avif", &kAvif},    {"webp", &kWebp},
    {"jxl", &kJxl},
};

const Format* ByExtension(const std::string& ext) {
    for (const Extension& e : kExtensions)
        if (ext == e.ext) return e.format;
    return nullptr;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

bool IsSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An ISO base media file (HEIF, AVIF) by the brands of its leading ftyp box:
// AVIF when it names an AV1 brand, HEIF when it names an image brand.
const Format* ByBrand(const std::uint8_t* d, std::size_t n) {
    if (n < 16 || std::memcmp(d + 4, "ftyp", 4) != 0) return nullptr;
    const std::size_t box =
        std::size_t(d[0]) << 24 | std::size_t(d[1]) << 16 | std::size_t(d[2]) << 8 | d[3];
    const std::size_t end = std::min(n, box);
    const Format* found = nullptr;
    // The major brand at 8, the minor version at 12, compatible brands after.
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        const char* b = reinterpret_cast<const char*>(d + at);
        if (std::memcmp(b, "avif", 4) == 0 || std::memcmp(b, "avis", 4) == 0) return &kAvif;
        for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
            if (std::memcmp(b, brand, 4) == 0) found = &kHeif;
    }
    return found;
}

// Signatures that no other kind of file starts with.
const Format* ByStrongSignature(const std::uint8_t* d, std::size_t n, const std::string& ext) {
    if (StartsWith(d, n, "\xFF\xD8\xFF", 3)) return &kJpeg;
    if (StartsWith(d, n, "\x89PNG\r\n\x1A\n", 8)) return &kPng;
    if (StartsWith(d, n, "\0\0\0\x0CjP  \r\n\x87\n", 12)) return &kJpeg2000;
    if (StartsWith(d, n, "\xFF\x4F\xFF\x51", 4)) return &kJpeg2000;
    if (StartsWith(d, n, "GIF87a", 6) || StartsWith(d, n, "GIF89a", 6)) return &kGif;
    // Camera raw files of their own kinds.
    if ((n >= 14 && std::memcmp(d + 6, "HEAPCCDR", 8) == 0) || StartsWith(d, n, "FUJIFILM", 8) ||
        StartsWith(d, n, "\0MRM", 4) || StartsWith(d, n, "FOVb", 4) ||
        StartsWith(d, n, "IIRO", 4) || StartsWith(d, n, "IIRS", 4) || StartsWith(d, n, "MMOR", 4) ||
        StartsWith(d, n, "IIU\0", 4))
        return &kRaw;
    // Most camera raw formats are TIFF files: the extension tells them apart.
    if (StartsWith(d, n, "II*\0", 4) || StartsWith(d, n, "MM\0*", 4) ||
        StartsWith(d, n, "II+\0", 4) || StartsWith(d, n, "MM\0+", 4))
        return ByExtension(ext) == &kRaw ? &kRaw : &kTiff;
    if (StartsWith(d, n, "8BPS", 4)) return &kPsd;
    if (const Format* f = ByBrand(d, n)) return f;
    if (StartsWith(d, n, "RIFF", 4) && n >= 12 && std::memcmp(d + 8, "WEBP", 4) == 0) return &kWebp;
    if (StartsWith(d, n, "\xFF\x0A", 2) || StartsWith(d, n, "\0\0\0\x0CJXL \r\n\x87\n", 12))
        return &kJxl;
    if (n >= 132 && std::memcmp(d + 128, "DICM", 4) == 0) return &kDicom;
    if (StartsWith(d, n, "\xD7\xCD\xC6\x9A", 4)) return &kWmf;  // placeable metafile
    if (StartsWith(d, n, "\xB1\x68\xDE\x3A", 4)) return &kDcx;
    if (StartsWith(d, n, "BM", 2) && n >= 18) return &kBmp;
    if (n >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && IsSpace(d[2])) return &kPnm;
    if (n >= 18 && std::memcmp(d + n - 18, "TRUEVISION-XFILE.\0", 18) == 0) return &kTga;
    return nullptr;
}

// Signatures short enough that another format's file could start with them:
// tried after the extensions of the formats without any signature.
const Format* ByWeakSignature(const std::uint8_t* d, std::size_t n) {
    if (n >= 6 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0 &&
        (d[4] | d[5]) != 0)
        return d[2] == 1 ? &kIco : &kCur;
    if (n >= 128 && d[0] == 0x0A && (d[1] <= 5 && d[1] != 1) && d[2] <= 1 &&
        (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8))
        return &kPcx;
    return nullptr;
}

std::string LowerExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The header record of an Enhanced Metafile: type 1, then " EMF" at byte 40.
bool HasEmfSignature(const std::uint8_t* d, std::size_t n) {
    return n >= 44 && d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 &&
           std::memcmp(d + 40, " EMF", 4) == 0;
}

const Format* Identify(const std::uint8_t* d, std::size_t n, const std::string& ext) {
    if (const Format* f = ByStrongSignature(d, n, ext)) return f;
    // An EMF under another format's extension is still an EMF: refused with
    // its own message rather than decoded as that format and failing.
    if (HasEmfSignature(d, n)) return nullptr;
    const Format* by_ext = ByExtension(ext);
    // Formats without a signature of their own (DICOM without its preamble,
    // a metafile without the placeable header) go by their extension.
    if (by_ext == &kTga || by_ext == &kWbmp || by_ext == &kRaw || by_ext == &kDicom ||
        by_ext == &kWmf)
        return by_ext;
    if (const Format* f = ByWeakSignature(d, n)) return f;
    return by_ext;
}

bool IsEnhancedMetafile(const std::uint8_t* d, std::size_t n, const std::string& ext) {
    return ext == "emf" || HasEmfSignature(d, n);
}

}  // namespace

std::string UnsupportedFormatMessage(const std::string& path) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path)) return f->why ? f->why(path) : "";
    std::vector<std::uint8_t> bytes;
    detail::ReadWholeFile(path, bytes);
    const std::string ext = LowerExtension(path);
    if (Identify(bytes.data(), bytes.size(), ext) != nullptr) return {};
    if (IsEnhancedMetafile(bytes.data(), bytes.size(), ext))
        return "Enhanced Metafile (EMF) pictures are not supported";
    return {};
}

namespace detail {

Pictures DecodePages(const std::uint8_t* data, std::size_t size, const std::string& name,
                     const DecodeLimits& limits, const PageRequest& request, bool* recognised,
                     std::unique_ptr<ResumeState>* resume) {
    static const std::uint8_t kNothing = 0;
    if (data == nullptr) data = &kNothing, size = 0;
    const std::string ext = LowerExtension(name);
    const Format* format = Identify(data, size, ext);
    *recognised = format != nullptr;
    if (format == nullptr) return Pictures(request);
    return DecodeOrPlaceholder(format->name, format->decode,
                               Source{data, size, ext, limits, resume}, request);
}

}  // namespace detail

std::vector<LoadedPicture> LoadPicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                                  const std::string& name,
                                                  const DecodeLimits& limits) {
    bool recognised = false;
    Pictures pictures = detail::DecodePages(data, size, name, limits, {}, &recognised);
    return std::move(pictures.Kept());
}

std::vector<LoadedPicture> LoadPictures(const std::string& path, const DecodeLimits& limits) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path)) return f->load(path, limits);
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadWholeFile(path, bytes)) return {};
    return LoadPicturesFromMemory(bytes.data(), bytes.size(), path, limits);
}

}  // namespace qv::imaging
