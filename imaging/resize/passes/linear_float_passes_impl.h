// The passes of the second linear block, one template for every kernel set:
// per-element formulas over a set policy for what the sets round differently
// (16-bit column conversion, the contiguous float column's form). Every
// element gets the formula of its type whatever block of columns it falls in.
// Include only from a kernel set's translation unit.
#pragma once

#include <cstdint>
#include <emmintrin.h>

#include "resize/passes/linear_float_passes.h"
#include "resize/passes/linear_passes.h"

namespace qelcutdisp {
namespace {

// a + (b - a) * w, each operation rounded on its own.
template <class F>
inline F LerpF(F a, F b, F w) {
    return a + (b - a) * w;
}

inline int Saturate(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Truncation toward zero; NaN and values beyond 32 bits give the integer
// indefinite value, -2^31.
inline int TruncateF32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int TruncateF64(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// The float just above one half (0x3F000002) that sets 0 to 3 add before truncating.
constexpr float kHalfUp = 0.50000012f;

// Sets 0 and 1: round by adding kHalfUp, then clamp as the vector code does:
// subtract 32768 with wrap-around, saturate to signed 16 bits, add 32768 back,
// so the indefinite value comes out as 65535.
struct LinearFRoundingSet0 {
    static std::uint16_t U16(float v) {
        const int t = TruncateF32(v + kHalfUp);
        const int biased = static_cast<int>(static_cast<std::uint32_t>(t) - 32768u);
        return static_cast<std::uint16_t>(Saturate(biased, -32768, 32767) + 32768);
    }
    static std::int16_t S16(float v) {
        return static_cast<std::int16_t>(Saturate(TruncateF32(v >= 0.0f ? v + kHalfUp : v - kHalfUp), -32768, 32767));
    }
    static constexpr bool kTwoProductColumn = false;
};

// Sets 2 and 3: 16-bit unsigned columns keep the integer part (unsigned
// saturating pack: the indefinite value gives 0).
struct LinearFRoundingSet2 : LinearFRoundingSet0 {
    static std::uint16_t U16(float v) { return static_cast<std::uint16_t>(Saturate(TruncateF32(v), 0, 65535)); }
};

// Set 3 also forms its contiguous float column as F0 * (1 - w) + F1 * w.
struct LinearFRoundingSet3 : LinearFRoundingSet2 {
    static constexpr bool kTwoProductColumn = true;
};

// The spare set converts in double precision.
struct LinearFRoundingSpare {
    static std::uint16_t U16(float v) {
        return static_cast<std::uint16_t>(Saturate(TruncateF64(static_cast<double>(v) + 0.5000001), 0, 65535));
    }
    static std::int16_t S16(float v) {
        const double d = v;
        return static_cast<std::int16_t>(
            Saturate(TruncateF64(v > 0.0f ? d + 0.5000001 : (d - 0.0000001) - 0.5), -32768, 32767));
    }
    static constexpr bool kTwoProductColumn = false;
};

template <class Policy>
inline std::uint16_t LinearFOut(std::uint16_t*, float v) {
    return Policy::U16(v);
}
template <class Policy>
inline std::int16_t LinearFOut(std::int16_t*, float v) {
    return Policy::S16(v);
}
template <class Policy, class F>
inline F LinearFOut(F*, F v) {
    return v;
}

// Row: Channels values per destination pixel from the pixel at co[k] and the
// one `step` elements on; samples convert to the filtered type exactly.
template <class T, class F>
inline void LinearFRow(const T* s, std::uint32_t n, int channels, int step, const std::int32_t* co, const F* cw,
                       F* out) {
    for (std::uint32_t k = 0; k < n; ++k)
        for (int c = 0; c < channels; ++c) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(co[k]) + c;
            out[static_cast<std::size_t>(k) * channels + c] =
                LerpF(static_cast<F>(s[i]), static_cast<F>(s[i + step]), cw[k]);
        }
}

template <class Policy, class T, class F>
inline T LinearFColumnValue(F top, F bottom, F w) {
    return LinearFOut<Policy>(static_cast<T*>(nullptr), LerpF(top, bottom, w));
}

template <class Policy, class T, class F>
inline void LinearFColumn(T* d, std::uint32_t count, F w, const F* top, const F* bottom) {
    for (std::uint32_t e = 0; e < count; ++e) d[e] = LinearFColumnValue<Policy, T>(top[e], bottom[e], w);
}

// Set 3's contiguous float column: two products, 1 - w formed once.
template <>
inline void LinearFColumn<LinearFRoundingSet3, float, float>(float* d, std::uint32_t count, float w, const float* top,
                                                           const float* bottom) {
    const float c = 1.0f - w;
    for (std::uint32_t e = 0; e < count; ++e) d[e] = top[e] * c + bottom[e] * w;
}

// Elements 0 to 2 of every 4-element destination pixel; element 3 untouched.
template <class Policy, class T, class F>
inline void LinearFColumn3Of4(T* d, std::uint32_t n, F w, const F* top, const F* bottom) {
    for (std::size_t e = 0; e < 3 * static_cast<std::size_t>(n); ++e)
        d[4 * (e / 3) + e % 3] = LinearFColumnValue<Policy, T>(top[e], bottom[e], w);
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_LINEARF_ROW1(V, T, Tag, F)                                                                             \
    void ResizeLinearFRow1Ch##Tag##_##V(const T* s, std::uint32_t n, const std::int32_t* co, const F* cw, F* out) { \
        LinearFRow(s, n, 1, 1, co, cw, out);                                                                       \
    }
#define QEL_LINEARF_ROW3(V, T, Tag, F)                                                                             \
    void ResizeLinearFRow3Ch##Tag##_##V(const T* s, std::uint32_t n, int ps, const std::int32_t* co, const F* cw,   \
                                        F* out) {                                                                  \
        LinearFRow(s, n, 3, ps == 3 ? 3 : 4, co, cw, out);                                                         \
    }
#define QEL_LINEARF_ROW4(V, T, Tag, F)                                                                             \
    void ResizeLinearFRow4Ch##Tag##_##V(const T* s, std::uint32_t n, const std::int32_t* co, const F* cw, F* out) { \
        LinearFRow(s, n, 4, 4, co, cw, out);                                                                       \
    }
#define QEL_LINEARF_COLUMNS(V, Policy, T, Tag, F)                                                                  \
    void ResizeLinearFColumn##Tag##_##V(T* d, std::uint32_t n, F w, const F* t, const F* b) {                      \
        LinearFColumn<Policy>(d, n, w, t, b);                                                                      \
    }                                                                                                              \
    void ResizeLinearFColumn3Of4##Tag##_##V(T* d, std::uint32_t n, F w, const F* t, const F* b) {                  \
        LinearFColumn3Of4<Policy>(d, n, w, t, b);                                                                  \
    }
#define QEL_LINEARF_16BIT(V, Policy)                             \
    QEL_LINEARF_ROW1(V, std::uint16_t, U16, float)               \
    QEL_LINEARF_ROW3(V, std::uint16_t, U16, float)               \
    QEL_LINEARF_ROW4(V, std::uint16_t, U16, float)               \
    QEL_LINEARF_COLUMNS(V, Policy, std::uint16_t, U16, float)    \
    QEL_LINEARF_ROW1(V, std::int16_t, S16, float)                \
    QEL_LINEARF_ROW3(V, std::int16_t, S16, float)                \
    QEL_LINEARF_ROW4(V, std::int16_t, S16, float)                \
    QEL_LINEARF_COLUMNS(V, Policy, std::int16_t, S16, float)
// Float columns and the 64-bit rows but the four-channel one.
#define QEL_LINEARF_FLOAT(V, Policy)                      \
    QEL_LINEARF_COLUMNS(V, Policy, float, F32, float)     \
    QEL_LINEARF_ROW1(V, double, F64, double)              \
    QEL_LINEARF_ROW3(V, double, F64, double)              \
    QEL_LINEARF_COLUMNS(V, Policy, double, F64, double)

// The 8-bit members and the 14-bit 16-bit column: the first block's passes.
#define QEL_LINEARF_COLUMN_U8(V)                                                                                  \
    void ResizeLinearFColumnU8_##V(std::uint8_t* d, std::uint32_t n, std::uint16_t w, const std::int16_t* t,      \
                                   const std::int16_t* b) {                                                       \
        ResizeLinearColumnU8_##V(d, n, w, t, b);                                                                  \
    }
#define QEL_LINEARF_FIXED_POINT(V)                                                                                \
    QEL_LINEARF_COLUMN_U8(V)                                                                                      \
    void ResizeLinearFRow1ChU8_##V(const std::uint8_t* s, std::uint32_t n, const std::int32_t* co,                \
                                   const std::int16_t* cw, std::int16_t* out) {                                   \
        ResizeLinearRow1ChU8_##V(s, n, co, cw, out);                                                              \
    }                                                                                                             \
    void ResizeLinearFRow3ChU8_##V(const std::uint8_t* s, std::uint32_t n, int ps, const std::int32_t* co,        \
                                   const std::int16_t* cw, std::int16_t* out) {                                   \
        ResizeLinearRow3ChU8_##V(s, n, ps, co, cw, out);                                                          \
    }                                                                                                             \
    void ResizeLinearFRow4ChU8_##V(const std::uint8_t* s, std::uint32_t n, const std::int32_t* co,                \
                                   const std::int16_t* cw, std::int16_t* out) {                                   \
        ResizeLinearRow4ChU8_##V(s, n, co, cw, out);                                                              \
    }                                                                                                             \
    void ResizeLinearFColumn3Of4U8_##V(std::uint8_t* d, std::uint32_t n, std::uint16_t w, const std::int16_t* t,  \
                                       const std::int16_t* b) {                                                   \
        ResizeLinearColumn3Of4U8_##V(d, n, w, t, b);                                                              \
    }                                                                                                             \
    void ResizeLinearFColumnU16Q14_##V(std::uint16_t* d, std::uint32_t n, std::uint16_t w,                        \
                                       const std::uint16_t* t, const std::uint16_t* b) {                          \
        ResizeLinearColumnU16_##V(d, n, w, t, b);                                                                 \
    }
