#pragma once
// Internal: embedded colour profiles. A picture whose file carries an ICC
// profile (or coded primaries and transfer, as HEIF and AVIF do) is turned
// into sRGB once, when it is decoded, with Little CMS, perceptual intent; a
// picture without one is taken as sRGB already. A profile that describes
// sRGB (within one step of every channel), a profile that is not RGB, or one
// that cannot be read leaves the pixels as they are.
//
// Transforms are cached per profile, so a folder of photos from one camera
// builds one transform; the cache may be used from several threads. A
// matrix-shaper profile (what cameras and phones embed) is converted from
// tables (colour_fast_path.h) within one step of lcms2; others by lcms2.
// The rows of a large picture are converted on all cores.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/picture.h"

namespace qv::imaging::detail {

// True when pictures with this profile are converted.
bool ProfileConverts(const std::uint8_t* profile, std::size_t size);

// Converts the picture (blue, green, red) from the profile's colours to
// sRGB in place; false when the profile leaves it as it is (see above).
bool ConvertToSrgb(Picture& picture, const std::uint8_t* profile, std::size_t size);
inline bool ConvertToSrgb(Picture& picture, const std::vector<std::uint8_t>& profile) {
    return ConvertToSrgb(picture, profile.data(), profile.size());
}

// An RGB profile for coded primaries and transfer characteristics (the
// numbers of ITU-T H.273, as in an nclx colour box); empty for sRGB's own
// primaries, unspecified values and those without a display-referred
// meaning here (PQ, HLG).
std::vector<std::uint8_t> ProfileFromCodedColours(int primaries, int transfer);

// The ICC profile a JPEG file carries in its APP2 segments, put together in
// their sequence order; empty when there is none or a piece is missing.
std::vector<std::uint8_t> JpegProfile(const std::vector<JpegSegment>& segments);
// Converts a decoded JPEG picture with its profile and, when that was done,
// drops the profile's segments from the parameters, so that the JPEG
// written from it is not converted a second time by whoever shows it.
void ApplyJpegProfile(LoadedPicture& picture);
// Drops the profile's segments from a JPEG's parameters.
void DropJpegProfile(EncoderParams& params);

// Converts a JPEG's rows to sRGB with its profile as the decoder finishes
// them, on a thread of its own for a large picture, so that the conversion
// runs beside the decoding instead of after it. Covers() then tells whether
// a decoded picture is converted whole; ApplyJpegProfile does the rest.
class JpegRowConverter : public RowObserver {
  public:
    JpegRowConverter();
    ~JpegRowConverter() override;
    JpegRowConverter(const JpegRowConverter&) = delete;
    JpegRowConverter& operator=(const JpegRowConverter&) = delete;

    bool Start(const EncoderParams& params) override;
    void Rows(Picture& picture, int first, int count) override;
    void Settle() override;
    // Whether every row of the picture was converted here (its profile's
    // segments are then to be dropped, as ApplyJpegProfile drops them).
    bool Covers(const Picture& picture) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv::imaging::detail
