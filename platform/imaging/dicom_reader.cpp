// DICOM through GDCM: one page per frame. Grey pictures are scaled from
// their smallest to their largest value (MONOCHROME1 inverted), after the
// modality rescale; palette pictures go through their colour table; RGB and
// YBR_FULL are taken as they are. GDCM decodes every frame at once, so the
// whole pixel data must fit the file's budget; it is kept while later frames
// are taken in order. Sizes alone come from the header, without the pixel
// data.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <streambuf>

#include <gdcmImage.h>
#include <gdcmImageApplyLookupTable.h>
#include <gdcmImageChangePlanarConfiguration.h>
#include <gdcmImageHelper.h>
#include <gdcmImageReader.h>
#include <gdcmReader.h>
#include <gdcmTrace.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// The file in memory as a seekable stream, without a copy.
class MemoryBuffer : public std::streambuf {
  public:
    MemoryBuffer(const std::uint8_t* data, std::size_t size) {
        char* p = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(p, p, p + size);
    }

  protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        char* base = dir == std::ios_base::beg   ? eback()
                     : dir == std::ios_base::cur ? gptr()
                                                 : egptr();
        if (off < eback() - base || off > egptr() - base) return pos_type(off_type(-1));
        setg(eback(), base + off, egptr());
        return pos_type(gptr() - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

// The pixel data decoded, most bytes it may take (every frame at once).
constexpr std::size_t kMaxBufferBytes = std::size_t(1) << 30;

template <typename T>
void GreyFrame(const char* data, int width, int height, double slope, double intercept, bool invert,
               Picture& picture) {
    const T* v = reinterpret_cast<const T*>(data);
    const std::size_t n = std::size_t(width) * std::size_t(height);
    if (n == 0) return;
    T lo = v[0], hi = v[0];
    for (std::size_t i = 1; i < n; ++i) lo = std::min(lo, v[i]), hi = std::max(hi, v[i]);
    // The rescale is linear: scale the stored values and mind the sign.
    double a = double(lo) * slope + intercept, b = double(hi) * slope + intercept;
    if (a > b) std::swap(a, b);
    const double range = b > a ? b - a : 1.0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = picture.Row(y);
        const T* s = v + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, d += 3) {
            double g = (double(s[x]) * slope + intercept - a) * 255.0 / range;
            g = std::clamp(g, 0.0, 255.0);
            auto level = static_cast<std::uint8_t>(g + 0.5);
            if (invert) level = std::uint8_t(255 - level);
            d[0] = d[1] = d[2] = level;
        }
    }
}

void ColourFrame(const std::uint8_t* s, int width, int height, bool ycc, Picture& picture) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = picture.Row(y);
        for (int x = 0; x < width; ++x, d += 3, s += 3) {
            if (!ycc) {
                d[0] = s[2], d[1] = s[1], d[2] = s[0];
                continue;
            }
            const double Y = s[0], cb = s[1] - 128.0, cr = s[2] - 128.0;
            auto clamp = [](double v) { return std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); };
            d[2] = clamp(Y + 1.402 * cr);
            d[1] = clamp(Y - 0.344136 * cb - 0.714136 * cr);
            d[0] = clamp(Y + 1.772 * cb);
        }
    }
}

// GDCM allocates each element at its declared length before reading it:
// a few bytes declaring gigabytes would take them. This walk over the
// elements (into sequences and items, over fragments) checks every declared
// length against the bytes left, before GDCM sees the file.
class LengthCheck {
  public:
    LengthCheck(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}

    void Run() {
        std::size_t pos = n_ >= 132 && std::memcmp(d_ + 128, "DICM", 4) == 0 ? 132 : 0;
        // The meta group is explicit little-endian; its transfer syntax tells
        // the rest. Without one, a VR after the first tag means explicit.
        explicit_ = true, big_ = false;
        bool meta = pos + 6 <= n_ && U16(pos) == 0x0002;
        if (!meta) explicit_ = pos + 6 <= n_ && IsVr(pos + 4);
        while (pos + 8 <= n_) {
            if (meta && U16(pos) != 0x0002) {
                meta = false;
                explicit_ = syntax_ != "1.2.840.10008.1.2";
                big_ = syntax_ == "1.2.840.10008.1.2.2";
                if (syntax_ == "1.2.840.10008.1.2.1.99")
                    throw DecodeError("DICOM: deflated data sets are not supported");
            }
            pos = Step(pos);
        }
    }

  private:
    std::uint32_t U16(std::size_t at) const {
        return big_ ? std::uint32_t(d_[at]) << 8 | d_[at + 1]
                    : d_[at] | std::uint32_t(d_[at + 1]) << 8;
    }
    std::uint32_t U32(std::size_t at) const {
        return big_ ? U16(at) << 16 | U16(at + 2) : U16(at) | U16(at + 2) << 16;
    }
    bool IsVr(std::size_t at) const {
        return d_[at] >= 'A' && d_[at] <= 'Z' && d_[at + 1] >= 'A' && d_[at + 1] <= 'Z';
    }
    static bool KnownVr(const char* vr) {
        static const char kAll[] =
            "AEASATCSDADSDTFLFDISLOLTOBODOFOLOVOWPNSHSLSQSSSTSVTMUCUIULUNURUSUTUV";
        for (const char* v = kAll; *v != 0; v += 2)
            if (v[0] == vr[0] && v[1] == vr[1]) return true;
        return false;
    }
    static bool LongVr(const char* vr) {
        for (const char* v :
             {"OB", "OW", "OF", "SQ", "UT", "UN", "OD", "OL", "UC", "UR", "OV", "SV", "UV"})
            if (std::memcmp(vr, v, 2) == 0) return true;
        return false;
    }
    void Fits(std::size_t pos, std::size_t length) const {
        if (length > n_ - std::min(pos, n_))
            throw DecodeError("DICOM: an element is longer than the file");
    }

    // One element header; returns where the walk goes on.
    std::size_t Step(std::size_t pos) {
        const std::uint32_t group = U16(pos), element = U16(pos + 2);
        if (group == 0xFFFE) {  // item, item end, sequence end: no VR
            const std::uint32_t length = U32(pos + 4);
            pos += 8;
            if (element == 0xE0DD) fragments_ = false;
            if (element != 0xE000 || length == 0xFFFFFFFF) return pos;
            Fits(pos, length);
            return fragments_ ? pos + length : pos;  // an item's data set is walked
        }
        std::uint32_t length = 0;
        bool sequence = false;
        if (explicit_) {
            if (pos + 12 > n_ && LongVr(reinterpret_cast<const char*>(d_ + pos + 4))) return n_;
            const char* vr = reinterpret_cast<const char*>(d_ + pos + 4);
            // GDCM reads an unknown one with a length of 4 bytes; no guessing.
            if (!KnownVr(vr)) throw DecodeError("DICOM: unknown value representation");
            sequence = std::memcmp(vr, "SQ", 2) == 0;
            if (LongVr(vr)) {
                length = U32(pos + 8), pos += 12;
            } else {
                length = U16(pos + 6), pos += 8;
            }
        } else {
            length = U32(pos + 4), pos += 8;
        }
        const bool pixel_data = group == 0x7FE0 && element == 0x0010;
        if (length == 0xFFFFFFFF) {
            if (pixel_data) fragments_ = true;
            return pos;  // walked into
        }
        Fits(pos, length);
        // An implicit VR sequence shows by its first item.
        if (!explicit_ && length >= 8 && U16(pos) == 0xFFFE && U16(pos + 2) == 0xE000)
            sequence = true;
        if (group == 0x0002 && element == 0x0010)
            syntax_.assign(reinterpret_cast<const char*>(d_ + pos),
                           strnlen(reinterpret_cast<const char*>(d_ + pos), length));
        return sequence ? pos : pos + length;
    }

    const std::uint8_t* d_;
    std::size_t n_;
    bool explicit_ = true, big_ = false, fragments_ = false;
    std::string syntax_;
};

// The frames of a file: their size, and once a frame was wanted the pixel
// data of every frame in plain samples (GDCM decodes them all at once), kept
// between two requests for its frames.
struct DicomFrames : ResumeState {
    std::int64_t width = 0, height = 0, frames = 0;
    std::vector<char> buffer;
    gdcm::PixelFormat format;
    gdcm::PhotometricInterpretation pi;
    double slope = 1, intercept = 0;
};

void Quiet() {
    // GDCM's own messages about damaged files stay off standard error.
    static const bool quiet = [] {
        gdcm::Trace::SetWarning(false);
        gdcm::Trace::SetError(false);
        gdcm::Trace::SetDebug(false);
        return true;
    }();
    (void)quiet;
}

void SetFrameCount(DicomFrames& frames, const unsigned int* dims, unsigned int count) {
    frames.width = dims[0], frames.height = dims[1];
    frames.frames = count > 2 ? std::max(1u, dims[2]) : 1;
    if (frames.frames > 10000) throw DecodeError("DICOM: too many frames");
}

// The frames' sizes from the header alone: the elements up to the pixel
// data, which is neither read nor copied.
std::unique_ptr<DicomFrames> ReadHeader(std::istream& stream) {
    gdcm::Reader reader;
    reader.SetStream(stream);
    const gdcm::Tag pixel_data(0x7FE0, 0x0010);
    if (!reader.ReadUpToTag(pixel_data, {pixel_data}))
        throw DecodeError("DICOM: not a readable picture");
    const gdcm::DataSet& set = reader.GetFile().GetDataSet();
    if (!set.FindDataElement(gdcm::Tag(0x0028, 0x0010)) ||
        !set.FindDataElement(gdcm::Tag(0x0028, 0x0011)))
        throw DecodeError("DICOM: not a readable picture");
    const std::vector<unsigned int> dims = gdcm::ImageHelper::GetDimensionsValue(reader.GetFile());
    if (dims.size() < 2) throw DecodeError("DICOM: not a readable picture");
    auto frames = std::make_unique<DicomFrames>();
    const unsigned int all[3] = {dims[0], dims[1], dims.size() > 2 ? dims[2] : 1};
    SetFrameCount(*frames, all, 3);
    return frames;
}

// The pixel data of every frame, once, in plain samples.
void DecodeAllFrames(const gdcm::Image* image, DicomFrames& frames) {
    gdcm::ImageApplyLookupTable palette;
    gdcm::ImageChangePlanarConfiguration planar;
    if (image->GetPhotometricInterpretation() == gdcm::PhotometricInterpretation::PALETTE_COLOR) {
        palette.SetInput(*image);
        if (!palette.Apply()) throw DecodeError("DICOM: bad colour table");
        image = &palette.GetOutput();
    }
    if (image->GetPixelFormat().GetSamplesPerPixel() == 3 && image->GetPlanarConfiguration() != 0) {
        planar.SetInput(*image);
        planar.SetPlanarConfiguration(0);
        if (!planar.Change()) throw DecodeError("DICOM: bad planes");
        image = &planar.GetOutput();
    }
    const std::size_t length = image->GetBufferLength();
    if (length == 0 || length > kMaxBufferBytes) throw DecodeError("DICOM: pixel data too large");
    frames.buffer.resize(length);
    if (!image->GetBuffer(frames.buffer.data())) throw DecodeError("DICOM: damaged pixel data");
    frames.format = image->GetPixelFormat();
    frames.pi = image->GetPhotometricInterpretation();
    frames.slope = image->GetSlope();
    frames.intercept = image->GetIntercept();
}

LoadedPicture Frame(const DicomFrames& frames, std::int64_t f) {
    const int width = int(frames.width), height = int(frames.height);
    const gdcm::PixelFormat& format = frames.format;
    const int samples = format.GetSamplesPerPixel();
    const std::size_t sample_bytes = format.GetBitsAllocated() <= 8 ? 1 : 2;
    const std::size_t frame_bytes =
        std::size_t(width) * std::size_t(height) * std::size_t(samples) * sample_bytes;
    if (std::size_t(f + 1) * frame_bytes > frames.buffer.size())
        throw DecodeError("DICOM: pixel data too short");
    const char* frame = frames.buffer.data() + std::size_t(f) * frame_bytes;

    LoadedPicture picture;
    picture.picture.ResizeForOverwrite(width, height);
    const auto pi = frames.pi;
    if (samples == 1) {
        const bool invert = pi == gdcm::PhotometricInterpretation::MONOCHROME1;
        const double slope = frames.slope, intercept = frames.intercept;
        switch (format.GetScalarType()) {
            case gdcm::PixelFormat::UINT8:
                GreyFrame<std::uint8_t>(frame, width, height, slope, intercept, invert,
                                        picture.picture);
                break;
            case gdcm::PixelFormat::INT8:
                GreyFrame<std::int8_t>(frame, width, height, slope, intercept, invert,
                                       picture.picture);
                break;
            case gdcm::PixelFormat::UINT12:
            case gdcm::PixelFormat::UINT16:
                GreyFrame<std::uint16_t>(frame, width, height, slope, intercept, invert,
                                         picture.picture);
                break;
            case gdcm::PixelFormat::INT12:
            case gdcm::PixelFormat::INT16:
                GreyFrame<std::int16_t>(frame, width, height, slope, intercept, invert,
                                        picture.picture);
                break;
            default:
                throw DecodeError("DICOM: unsupported sample type");
        }
    } else if (samples == 3 && sample_bytes == 1) {
        const bool ycc = pi == gdcm::PhotometricInterpretation::YBR_FULL;
        ColourFrame(reinterpret_cast<const std::uint8_t*>(frame), width, height, ycc,
                    picture.picture);
    } else {
        throw DecodeError("DICOM: unsupported samples");
    }
    return picture;
}

}  // namespace

void DecodeDicom(const Source& src, Pictures& out) {
    Quiet();
    std::unique_ptr<DicomFrames> frames = TakeResumeState<DicomFrames>(src, out);
    // A fresh read: the whole file for pixels, the header alone for sizes.
    std::unique_ptr<MemoryBuffer> buffer;
    std::unique_ptr<std::istream> stream;
    std::unique_ptr<gdcm::ImageReader> reader;
    if (!frames) {
        LengthCheck(src.data, src.size).Run();
        buffer = std::make_unique<MemoryBuffer>(src.data, src.size);
        stream = std::make_unique<std::istream>(buffer.get());
        if (out.Request().sizes_only) {
            frames = ReadHeader(*stream);
        } else {
            reader = std::make_unique<gdcm::ImageReader>();
            reader->SetStream(*stream);
            if (!reader->Read()) throw DecodeError("DICOM: not a readable picture");
            frames = std::make_unique<DicomFrames>();
            const gdcm::Image& image = reader->GetImage();
            SetFrameCount(*frames, image.GetDimensions(), image.GetNumberOfDimensions());
        }
    }
    for (std::int64_t f = std::int64_t(out.size()); f < frames->frames; ++f) {
        CheckSize(frames->width, frames->height, RemainingLimits(out, src.limits));
        if (!out.WantsNext()) {
            out.Skip(int(frames->width), int(frames->height));
        } else {
            // A kept state has its pixels; a fresh one reads them now.
            if (frames->buffer.empty()) {
                if (!reader) throw DecodeError("DICOM: not a readable picture");
                DecodeAllFrames(&reader->GetImage(), *frames);
                reader.reset();  // its copy of the file goes at once
            }
            out.push_back(Frame(*frames, f));
        }
        if (out.Done()) {
            if (f + 1 < frames->frames && !frames->buffer.empty())
                KeepResumeState(src, out, std::move(frames));
            return;
        }
    }
}

}  // namespace qv::imaging::detail
