// Embedded colour profiles to sRGB through Little CMS (see colour_profile.h).

#include "platform/imaging/colour_profile.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <lcms2.h>

#include "platform/imaging/colour_fast_path.h"
#include "platform/imaging/parallel_rows.h"

namespace qv::imaging::detail {
namespace {

// Profiles above this size are not what a camera or phone writes.
constexpr std::size_t kMaxProfileBytes = 4 << 20;
// Distinct profiles whose transforms are kept.
constexpr std::size_t kCachedTransforms = 16;

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
// A profile's conversion to sRGB: lcms2's transform and, for a matrix-shaper
// profile, the same conversion from tables, which is several times faster.
// Without lcms2's one-pixel cache, one transform serves every thread at once.
struct Conversion {
    std::unique_ptr<void, TransformDeleter> transform;
    std::unique_ptr<const MatrixShaperTables> tables;
};
using TransformPtr = std::shared_ptr<const Conversion>;

// Whether the tables give lcms2's colours, within one step, on a grid of
// every 17th value of each channel; a profile whose curves or matrix they
// do not carry (an unusual curve, an unusual pipeline) keeps lcms2.
bool TablesAgree(const MatrixShaperTables& tables, cmsHTRANSFORM transform) {
    std::vector<std::uint8_t> grid;
    grid.reserve(16 * 16 * 16 * 3);
    for (int b = 0; b < 256; b += 17)
        for (int g = 0; g < 256; g += 17)
            for (int r = 0; r < 256; r += 17) {
                grid.push_back(std::uint8_t(b));
                grid.push_back(std::uint8_t(g));
                grid.push_back(std::uint8_t(r));
            }
    std::vector<std::uint8_t> theirs(grid.size());
    cmsDoTransform(transform, grid.data(), theirs.data(), cmsUInt32Number(grid.size() / 3));
    tables.Convert(grid.data(), grid.size() / 3);
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (std::abs(int(grid[i]) - int(theirs[i])) > 1) return false;
    return true;
}

// The conversion of a profile to sRGB, or null when pictures with it stay as
// they are.
TransformPtr BuildTransform(const std::uint8_t* data, std::size_t size) {
    ProfilePtr in(cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(size)));
    if (!in || cmsGetColorSpace(in.get()) != cmsSigRgbData) return nullptr;
    ProfilePtr srgb(cmsCreate_sRGBProfile());
    if (!srgb) return nullptr;
    cmsHTRANSFORM raw = cmsCreateTransform(in.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8,
                                           INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (raw == nullptr) return nullptr;
    auto t = std::make_shared<Conversion>();
    t->transform.reset(raw);
    // A profile of sRGB itself (many cameras and phones embed one) changes
    // nothing: keep those pictures, and their files, as they are.
    std::uint8_t grid[6 * 6 * 6 * 3], shown[sizeof grid];
    std::size_t i = 0;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                grid[i++] = std::uint8_t(b * 51);
                grid[i++] = std::uint8_t(g * 51);
                grid[i++] = std::uint8_t(r * 51);
            }
    cmsDoTransform(raw, grid, shown, 6 * 6 * 6);
    bool changes = false;
    for (std::size_t k = 0; k < sizeof grid; ++k)
        if (std::abs(int(grid[k]) - int(shown[k])) > 1) changes = true;
    if (!changes) return nullptr;
    t->tables = MatrixShaperTables::Build(in.get(), srgb.get());
    if (t->tables && !TablesAgree(*t->tables, raw)) t->tables.reset();
    return t;
}

// The transforms of the profiles met last, newest first.
class TransformCache {
  public:
    TransformPtr Get(const std::uint8_t* data, std::size_t size) {
        std::string key(reinterpret_cast<const char*>(data), size);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->key == key) {
                    entries_.splice(entries_.begin(), entries_, it);
                    return it->transform;
                }
        }
        // Built outside the lock: another thread may build the same one,
        // which costs time once and nothing else.
        TransformPtr t = BuildTransform(data, size);
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_front({std::move(key), t});
        if (entries_.size() > kCachedTransforms) entries_.pop_back();
        return t;
    }

  private:
    struct Entry {
        std::string key;
        TransformPtr transform;
    };
    std::mutex mutex_;
    std::list<Entry> entries_;
};

TransformPtr TransformFor(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 128 || size > kMaxProfileBytes) return nullptr;
    static TransformCache cache;
    return cache.Get(data, size);
}

bool IsProfileSegment(const JpegSegment& s) {
    return s.marker == 0xE2 && s.data.size() >= 14 &&
           std::memcmp(s.data.data(), "ICC_PROFILE\0", 12) == 0;
}

}  // namespace

bool ProfileConverts(const std::uint8_t* profile, std::size_t size) {
    return TransformFor(profile, size) != nullptr;
}

bool ConvertToSrgb(Picture& picture, const std::uint8_t* profile, std::size_t size) {
    if (picture.Empty()) return false;
    const TransformPtr t = TransformFor(profile, size);
    if (!t) return false;
    const int width = picture.Width();
    // Bands of at least a quarter of a megapixel are worth a thread.
    const int min_rows = std::max(1, (1 << 18) / width);
    ForRowBands(picture.Height(), min_rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            // In place: the input and output pixels have the same size.
            if (t->tables)
                t->tables->Convert(picture.Row(y), std::size_t(width));
            else
                cmsDoTransform(t->transform.get(), picture.Row(y), picture.Row(y),
                               cmsUInt32Number(width));
        }
    });
    return true;
}

std::vector<std::uint8_t> ProfileFromCodedColours(int primaries, int transfer) {
    // Chromaticities of red, green, blue and the white point.
    struct Primaries {
        int code;
        double rx, ry, gx, gy, bx, by, wx, wy;
    };
    static constexpr Primaries kPrimaries[] = {
        {9, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290},   // BT.2020
        {11, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351},    // DCI-P3
        {12, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290},  // Display P3
    };
    const Primaries* p = nullptr;
    for (const Primaries& c : kPrimaries)
        if (c.code == primaries) p = &c;
    if (p == nullptr) return {};
    // The sRGB curve stands in for the video curves of the same family, as
    // displays show them; a pure power where one is coded.
    double params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    int type = 4;
    switch (transfer) {
        case 1:
        case 2:
        case 6:
        case 13:
        case 14:
        case 15:
            break;
        case 4:
            type = 1, params[0] = 2.2;
            break;
        case 5:
            type = 1, params[0] = 2.8;
            break;
        case 8:
            type = 1, params[0] = 1.0;
            break;
        default:
            return {};  // PQ, HLG and the rest
    }
    std::unique_ptr<cmsToneCurve, void (*)(cmsToneCurve*)> curve(
        cmsBuildParametricToneCurve(nullptr, type, params), cmsFreeToneCurve);
    if (!curve) return {};
    const cmsCIExyY white{p->wx, p->wy, 1.0};
    const cmsCIExyYTRIPLE rgb{{p->rx, p->ry, 1.0}, {p->gx, p->gy, 1.0}, {p->bx, p->by, 1.0}};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    ProfilePtr profile(cmsCreateRGBProfile(&white, &rgb, curves));
    if (!profile) return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> JpegProfile(const std::vector<JpegSegment>& segments) {
    // Each piece: "ICC_PROFILE\0", its number (from 1), the count, the bytes.
    std::vector<const JpegSegment*> pieces;
    int count = 0;
    for (const JpegSegment& s : segments) {
        if (!IsProfileSegment(s)) continue;
        const int number = s.data[12], total = s.data[13];
        if (total == 0 || number == 0 || number > total || (count != 0 && total != count))
            return {};
        count = total;
        pieces.resize(std::size_t(count), nullptr);
        if (pieces[std::size_t(number - 1)] != nullptr) return {};
        pieces[std::size_t(number - 1)] = &s;
    }
    std::vector<std::uint8_t> profile;
    for (const JpegSegment* s : pieces) {
        if (s == nullptr) return {};
        profile.insert(profile.end(), s->data.begin() + 14, s->data.end());
    }
    return profile;
}

void DropJpegProfile(EncoderParams& params) {
    std::erase_if(params.segments, IsProfileSegment);
}

void ApplyJpegProfile(LoadedPicture& picture) {
    std::vector<JpegSegment>& segments = picture.params.segments;
    if (std::none_of(segments.begin(), segments.end(), IsProfileSegment)) return;
    if (picture.picture.Empty()) {
        // Only the parameters were read: drop the segments as a decode would.
        const std::vector<std::uint8_t> profile = JpegProfile(segments);
        if (ProfileConverts(profile.data(), profile.size())) std::erase_if(segments, IsProfileSegment);
        return;
    }
    if (ConvertToSrgb(picture.picture, JpegProfile(segments)))
        std::erase_if(segments, IsProfileSegment);
}

namespace {

// Converts `count` rows of `width` pixels from `row` on, `stride` bytes apart.
void ConvertRows(const Conversion& t, std::uint8_t* row, std::ptrdiff_t stride, int width,
                 int count) {
    for (int r = 0; r < count; ++r, row += stride) {
        if (t.tables)
            t.tables->Convert(row, std::size_t(width));
        else
            cmsDoTransform(t.transform.get(), row, row, cmsUInt32Number(width));
    }
}

// Pictures below this size are converted on the decoder's thread.
constexpr std::int64_t kThreadedPixels = 1 << 20;

}  // namespace

struct JpegRowConverter::State {
    struct Band {
        std::uint8_t* row;
        std::ptrdiff_t stride;
        int width, count;
    };
    TransformPtr transform;
    const std::uint8_t* pixels = nullptr;  // the picture whose rows come
    int converted = 0;                     // its rows done
    bool mixed = false;                    // rows of another picture came too
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Band> queue;
    int busy = 0;  // bands being converted
    bool stopping = false;
    std::thread worker;

    // Takes the next band and converts it outside the lock; false when none.
    bool ConvertNext(std::unique_lock<std::mutex>& lock) {
        if (queue.empty()) return false;
        const Band band = queue.front();
        queue.pop_front();
        ++busy;
        const TransformPtr t = transform;
        lock.unlock();
        ConvertRows(*t, band.row, band.stride, band.width, band.count);
        lock.lock();
        --busy;
        converted += band.count;
        changed.notify_all();
        return true;
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !queue.empty() || stopping; });
            if (!ConvertNext(lock) && stopping) return;
        }
    }
};

JpegRowConverter::JpegRowConverter() : state_(std::make_unique<State>()) {}

JpegRowConverter::~JpegRowConverter() {
    Settle();
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (state_->worker.joinable()) state_->worker.join();
}

bool JpegRowConverter::Start(const EncoderParams& params) {
    const std::vector<JpegSegment>& segments = params.segments;
    if (std::none_of(segments.begin(), segments.end(), IsProfileSegment)) return false;
    const std::vector<std::uint8_t> profile = JpegProfile(segments);
    TransformPtr t = TransformFor(profile.data(), profile.size());
    if (!t) return false;
    Settle();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->transform = std::move(t);
    state_->pixels = nullptr;
    state_->converted = 0;
    state_->mixed = false;
    return true;
}

void JpegRowConverter::Rows(Picture& picture, int first, int count) {
    State& s = *state_;
    if (count <= 0) return;
    const std::ptrdiff_t stride = count > 1 ? picture.Row(first + 1) - picture.Row(first) : 0;
    const State::Band band{picture.Row(first), stride, picture.Width(), count};
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.transform) return;
    if (s.pixels == nullptr) s.pixels = picture.Data();
    if (s.pixels != picture.Data()) s.mixed = true;
    if (std::int64_t(picture.Width()) * picture.Height() < kThreadedPixels) {
        const TransformPtr t = s.transform;
        lock.unlock();
        ConvertRows(*t, band.row, band.stride, band.width, band.count);
        lock.lock();
        s.converted += count;
        return;
    }
    if (!s.worker.joinable()) s.worker = std::thread([&s] { s.Work(); });
    s.queue.push_back(band);
    s.changed.notify_all();
}

void JpegRowConverter::Settle() {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // The bands still waiting are shared with the worker.
    while (s.ConvertNext(lock)) {
    }
    s.changed.wait(lock, [&] { return s.busy == 0; });
}

bool JpegRowConverter::Covers(const Picture& picture) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->transform && !state_->mixed && state_->pixels == picture.Data() &&
           state_->converted == picture.Height();
}

}  // namespace qv::imaging::detail
