// Decoders not written yet: they refuse, which gives the placeholder.
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
#define QV_PENDING(name) \
    void name(const Source&, Pictures&) { throw DecodeError(#name " not available"); }
QV_PENDING(DecodeJpeg2000)
QV_PENDING(DecodeTiff)
QV_PENDING(DecodeGif)
QV_PENDING(DecodeRaw)
QV_PENDING(DecodeBmp)
QV_PENDING(DecodeIco)
QV_PENDING(DecodePcx)
QV_PENDING(DecodeDcx)
QV_PENDING(DecodeTga)
QV_PENDING(DecodePnm)
QV_PENDING(DecodeWbmp)
QV_PENDING(DecodePsd)
}  // namespace qv::imaging::detail
