// Matrix-shaper conversions from tables (see colour_fast_path.h).

#include "platform/imaging/colour_fast_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::imaging::detail {
namespace {

// Matrix entries and linear values are both in units of 1/16384, so their products are in units of
// 1/2^28.
constexpr int kShift = 14;  // fixed point: 1.0 is 1 << kShift
constexpr int kOne = 1 << kShift;

using Matrix = double[3][3];

// The colorants as columns red, green, blue of rows X, Y, Z; false when the
// profile lacks one.
bool Colorants(cmsHPROFILE profile, Matrix m) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (xyz == nullptr) return false;
        m[0][c] = xyz->X, m[1][c] = xyz->Y, m[2][c] = xyz->Z;
    }
    return true;
}

// Builds the inverse from cofactors divided by the determinant. The negated test also rejects a
// NaN determinant.
bool Invert(const Matrix a, Matrix r) {
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::abs(det) > 1e-9)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cofactor of a[j][i], by cyclic indices.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // The cyclic indices give each cofactor its sign directly, so no separate sign factor
            // is needed. Writing it to r[i][j] transposes it.
            r[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
        }
    return true;
}

// Accepts only RGB device profiles that lcms2 treats as matrix-shapers and that have no lookup
// table in the given direction.
bool IsMatrixShaperRgb(cmsHPROFILE p, cmsTagSignature lut, cmsTagSignature float_lut,
                       cmsUInt32Number direction) {
    const cmsProfileClassSignature c = cmsGetDeviceClass(p);
    return cmsGetColorSpace(p) == cmsSigRgbData && c != cmsSigLinkClass &&
           c != cmsSigAbstractClass && c != cmsSigNamedColorClass && cmsIsMatrixShaper(p) &&
           !cmsIsCLUT(p, INTENT_PERCEPTUAL, direction) && !cmsIsTag(p, lut) &&
           !cmsIsTag(p, float_lut);
}

std::int32_t Fixed(double x) {
    // Rounds half up: 0.5 becomes 8192.
    return static_cast<std::int32_t>(std::floor(x * kOne + 0.5));
}

const cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

}  // namespace

std::unique_ptr<const MatrixShaperTables> MatrixShaperTables::Build(cmsHPROFILE from,
                                                                    cmsHPROFILE to) {
    if (!IsMatrixShaperRgb(from, cmsSigAToB0Tag, cmsSigDToB0Tag, LCMS_USED_AS_INPUT) ||
        !IsMatrixShaperRgb(to, cmsSigBToA0Tag, cmsSigBToD0Tag, LCMS_USED_AS_OUTPUT))
        return nullptr;
    // Device red, green, blue of `from` to those of `to`, through XYZ.
    Matrix in, out, out_inverse;
    if (!Colorants(from, in) || !Colorants(to, out) || !Invert(out, out_inverse)) return nullptr;
    // m = out_inverse times in, which takes the `from` device RGB through XYZ to the `to` device
    // RGB.
    std::int32_t m[3][3];
    for (int i = 0; i < 3; ++i) {
        // reach starts at the rounding term, then adds each entry times the largest linear value.
        // A row with |m| summing to 3 reaches about 805 million, which is below INT32_MAX.
        std::int64_t reach = kOne / 2;
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += out_inverse[i][k] * in[k][j];
            // Entries of 64 or more are rejected, because times 16384 they would overflow the
            // fixed-point conversion.
            if (!(std::abs(sum) < 64)) return nullptr;
            m[i][j] = Fixed(sum);
            reach += std::int64_t(std::abs(m[i][j])) * kOne;
        }
        if (reach > INT32_MAX) return nullptr;  // the sums must fit 32 bits
    }

    auto t = std::make_unique<MatrixShaperTables>();
    // Byte b of a pixel holds channel 2 - b (blue, green, red).
    for (int b = 0; b < 3; ++b) {
        const int channel = 2 - b;
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(from, kCurves[channel]));
        if (curve == nullptr) return nullptr;
        for (int v = 0; v < 256; ++v) {
            const double y = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0));
            const std::int32_t linear = std::clamp(Fixed(y), 0, kOne);
            Lanes& lanes = t->in_[std::size_t(b)][std::size_t(v)];
            // Lane o is output byte o, which holds channel 2 - o, so the lane takes matrix row 2 -
            // o.
            for (int o = 0; o < 3; ++o) lanes.v[o] = m[2 - o][channel] * linear;
            lanes.v[3] = 0;
            // Rounding, once per pixel: carried by the blue byte's entries.
            if (b == 0)
                for (int o = 0; o < 3; ++o) lanes.v[o] += kOne / 2;
        }
    }
    for (int b = 0; b < 3; ++b) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(to, kCurves[2 - b]));
        if (curve == nullptr) return nullptr;
        std::unique_ptr<cmsToneCurve, void (*)(cmsToneCurve*)> inverse(cmsReverseToneCurve(curve),
                                                                       cmsFreeToneCurve);
        if (!inverse) return nullptr;
        std::vector<std::uint8_t>& table = t->out_[std::size_t(b)];
        // There are 16385 entries, because indices run from 0 to kOne inclusive.
        table.resize(kOne + 1);
        for (int i = 0; i <= kOne; ++i) {
            const double y = std::clamp<double>(
                cmsEvalToneCurveFloat(inverse.get(),
                                      static_cast<cmsFloat32Number>(i / double(kOne))),
                0.0, 1.0);
            // To 16 bits and from there to 8, rounding each time as lcms2 does.
            const auto word = static_cast<std::uint32_t>(std::floor(y * 65535.0 + 0.5));
            // This rounds word / 257: 65535 gives (4278190335 + 8388608) >> 24 = 255, which still
            // fits in 32 bits.
            table[std::size_t(i)] = static_cast<std::uint8_t>((word * 65281u + 8388608u) >> 24);
        }
    }
    return t;
}

void MatrixShaperTables::Convert(std::uint8_t* p, std::size_t count) const {
    const std::uint8_t* out0 = out_[0].data();
    const std::uint8_t* out1 = out_[1].data();
    const std::uint8_t* out2 = out_[2].data();
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(kOne);
    for (std::size_t i = 0; i < count; ++i, p += 3) {
        // Each pixel byte indexes its own table: byte 0 (blue) uses table 0.
        const auto* b = reinterpret_cast<const __m128i*>(in_[0][p[0]].v);
        const auto* g = reinterpret_cast<const __m128i*>(in_[1][p[1]].v);
        const auto* r = reinterpret_cast<const __m128i*>(in_[2][p[2]].v);
        __m128i sum =
            _mm_add_epi32(_mm_add_epi32(_mm_load_si128(b), _mm_load_si128(g)), _mm_load_si128(r));
        // To 16 bits (saturating) and into 0 ... 1.0.
        sum = _mm_srai_epi32(sum, kShift);
        // Packing saturates the sums to 16 bits, then they are clamped to 0..16384, which fits in
        // int16. After this, lanes 0 and 1 sit in the low 32 bits.
        sum = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(sum, sum), zero), one);
        const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
        p[0] = out0[low & 0xFFFF];
        p[1] = out1[low >> 16];
        p[2] = out2[_mm_extract_epi16(sum, 2)];
    }
#else
    for (std::size_t i = 0; i < count; ++i, p += 3) {
        const Lanes &b = in_[0][p[0]], &g = in_[1][p[1]], &r = in_[2][p[2]];
        std::int32_t s[3];
        for (int o = 0; o < 3; ++o)
            s[o] = std::clamp((b.v[o] + g.v[o] + r.v[o]) >> kShift, 0, kOne);
        p[0] = out0[s[0]], p[1] = out1[s[1]], p[2] = out2[s[2]];
    }
#endif
}

}  // namespace qv::imaging::detail
