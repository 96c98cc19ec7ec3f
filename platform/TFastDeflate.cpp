#include "TFastDeflate.h"

#include <zlib.h>

namespace {

thread_local int fastScopes = 0;

// zlib's own: the memory level its deflateInit_ passes on.
constexpr int DefaultMemLevel = 8;

}  // namespace

platform::TFastDeflate::TFastDeflate() {
    ++fastScopes;
}

platform::TFastDeflate::~TFastDeflate() {
    --fastScopes;
}

// Qt's PDF writer has no setting for the level and calls zlib's entry by its name, so
// this library, loaded before zlib, answers that name for the process. Everything but
// the level is what zlib's own entry passes on; outside a TFastDeflate nothing changes.
extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level, const char* version,
                                                                  int streamSize) {
    if (fastScopes > 0 && level == Z_DEFAULT_COMPRESSION) level = Z_BEST_SPEED;
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, DefaultMemLevel, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}
