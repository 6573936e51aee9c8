// Conversions from floating point to integers with the processor's defined
// truncation: a C++ cast of a NaN or an out-of-range value is undefined, the
// SSE conversion gives the "integer indefinite" value INT_MIN instead.
#pragma once

#include <cstdint>
#include <emmintrin.h>

namespace qelcutdisp {

static inline int TruncToInt(double v) {
    return _mm_cvttsd_si32(_mm_set_sd(v));
}

static inline std::int64_t TruncToInt64(double v) {
    return _mm_cvttsd_si64(_mm_set_sd(v));
}

static inline int TruncToInt(float v) {
    return _mm_cvttss_si32(_mm_set_ss(v));
}

// Truncates and limits to lo..hi; NaN gives lo.
static inline int TruncClamp(double v, int lo, int hi) {
    if (!(v > static_cast<double>(lo))) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return TruncToInt(v);
}

}  // namespace qelcutdisp
