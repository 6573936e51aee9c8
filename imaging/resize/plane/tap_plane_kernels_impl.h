// The four- and six-tap plane kernels, one ring template for both families
// and every kernel set; the named members differ only in the passes they call.
// Include only from a kernel set's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resize/plane/tap_plane_kernels.h"
#include "resize/taps/cubic.h"
#include "resize/taps/four_tap.h"
#include "resize/taps/six_tap.h"

namespace qelcutdisp {
namespace {

// How each family's passes take their arguments: four-tap and cubic passes
// the count second, six-tap passes (shared with the Lanczos kernels) last. A
// cubic column that takes its fraction by value gets the float itself.
template <int Taps>
struct TapCalls;
template <>
struct TapCalls<4> {
    template <class F, class T, class W>
    static void Row3(F f, const T* row, int n, int ps, const std::int32_t* co, const W* cw, W* out) {
        f(row, n, ps, co, cw, out);
    }
    template <class F, class T, class W>
    static void Row(F f, const T* row, int n, const std::int32_t* co, const W* cw, W* out) {
        f(row, n, co, cw, out);
    }
    template <class F, class T, class W>
    static void Column(F f, T* d, int count, const W* w, W* const (&r)[4]) {
        f(d, count, w, r[0], r[1], r[2], r[3]);
    }
    template <class T>
    static void Column(void (*f)(T*, int, float, const float*, const float*, const float*, const float*), T* d,
                       int count, const float* w, float* const (&r)[4]) {
        f(d, count, *w, r[0], r[1], r[2], r[3]);
    }
};
template <>
struct TapCalls<6> {
    template <class F, class T, class W>
    static void Row3(F f, const T* row, int n, int ps, const std::int32_t* co, const W* cw, W* out) {
        f(row, static_cast<unsigned>(ps), co, cw, out, static_cast<unsigned>(n));
    }
    template <class F, class T, class W>
    static void Row(F f, const T* row, int n, const std::int32_t* co, const W* cw, W* out) {
        f(row, co, cw, out, static_cast<unsigned>(n));
    }
    template <class F, class T, class W>
    static void Column(F f, T* d, int count, const W* w, W* const (&r)[6]) {
        f(d, static_cast<unsigned>(count), w, r[0], r[1], r[2], r[3], r[4], r[5]);
    }
};

// Interleaved images: the three-channel row pass for three channels (with the
// pixel stride), the four-channel one otherwise; the contiguous column pass
// when the stride equals the channel count, the 3-of-4 one otherwise.
template <int Taps, class T, class W, auto Row3, auto Row4, auto Column, auto Column3Of4>
struct TapPlaneNCh {
    const std::int32_t* co;
    const W* cw;
    int n, pixelStride, channels;
    void Filter(const T* row, W* out) const {
        if (channels == 3)
            TapCalls<Taps>::Row3(Row3, row, n, pixelStride, co, cw, out);
        else
            TapCalls<Taps>::Row(Row4, row, n, co, cw, out);
    }
    void Combine(T* d, const W* w, W* const (&r)[Taps]) const {
        if (pixelStride == channels)
            TapCalls<Taps>::Column(Column, d, n * channels, w, r);
        else
            TapCalls<Taps>::Column(Column3Of4, d, n, w, r);
    }
};

template <int Taps, class T, class W, auto Row1, auto Column>
struct TapPlane1Ch {
    const std::int32_t* co;
    const W* cw;
    int n;
    void Filter(const T* row, W* out) const { TapCalls<Taps>::Row(Row1, row, n, co, cw, out); }
    void Combine(T* d, const W* w, W* const (&r)[Taps]) const { TapCalls<Taps>::Column(Column, d, n, w, r); }
};

// The ring of Taps filtered rows, Taps / 2 - 1 of them above the index row.
// Priming fills buffers 1 .. Taps-1 with the first row's taps but the last;
// each destination row whose offset is ahead of the held one filters the rows
// that came into reach, last tap first, into the buffers of the rows that
// dropped out. A step below 1 (bottom-up images, or 0) mirrors the
// comparisons. Offsets are formed in 64 bits, so large images cannot wrap
// them; an empty destination filters nothing. Each destination row has
// `weightsPerRow` entries of rowWeights (one fraction for the cubic family).
template <int Taps, class T, class W, class Ops>
void TapRing(const T* s, T* d, int srcStep, int dstStep, int n, int m, const std::int32_t* rowTable,
             const W* rowWeights, std::size_t weightsPerRow, W* const (&buffers)[Taps], const Ops& ops) {
    if (n < 1 || m < 1) return;
    constexpr int kBefore = Taps / 2 - 1;
    const std::ptrdiff_t step = srcStep;
    const bool down = srcStep >= 1;
    // Slot k names buffer k; the first row then moves by one, so its taps
    // stand in buffers 1 .. Taps-1 and buffer 0, filtered last.
    W* ring[Taps];
    for (int k = 0; k < Taps; ++k) ring[k] = buffers[k];
    const std::ptrdiff_t first = rowTable[0];
    for (int k = 0; k + 1 < Taps; ++k) ops.Filter(s + first + (k - kBefore) * step, ring[k + 1]);
    std::int64_t held = down ? first - 1 : first + 1;
    for (int i = 0; i < m; ++i) {
        const std::int64_t o = rowTable[i];
        if (down ? o > held : o < held) {
            int fresh = 1;
            while (fresh < Taps && (down ? o >= held + (fresh + 1) * std::int64_t{srcStep}
                                         : o <= held + (fresh + 1) * std::int64_t{srcStep}))
                ++fresh;
            W* next[Taps];
            for (int k = 0; k + fresh < Taps; ++k) next[k] = ring[k + fresh];
            for (int k = 0; k < fresh; ++k) next[Taps - 1 - k] = ring[k];
            for (int k = 0; k < fresh; ++k)
                ops.Filter(s + static_cast<std::ptrdiff_t>(o) + (Taps - 1 - k - kBefore) * step, next[Taps - 1 - k]);
            for (int k = 0; k < Taps; ++k) ring[k] = next[k];
            held = o;
        }
        ops.Combine(d + static_cast<std::ptrdiff_t>(i) * dstStep, rowWeights + weightsPerRow * i,
                    ring);
    }
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_TAP_BUFFERS_Tap4(W) static_cast<W*>(buf0), static_cast<W*>(buf1), static_cast<W*>(buf2), static_cast<W*>(buf3)
#define QEL_TAP_BUFFERS_Tap6(W) QEL_TAP_BUFFERS_Tap4(W), static_cast<W*>(buf4), static_cast<W*>(buf5)
#define QEL_TAP_BUFFERS_Cubic(W) QEL_TAP_BUFFERS_Tap4(W)
#define QEL_TAPS_Tap4 4
#define QEL_TAPS_Tap6 6
#define QEL_TAPS_Cubic 4
#define QEL_ROW_WEIGHTS_Tap4 4
#define QEL_ROW_WEIGHTS_Tap6 6
#define QEL_ROW_WEIGHTS_Cubic 1

// The interleaved member of a family, set and type; RN names the set of its
// multi-channel row passes, C that of its column passes.
#define QEL_TAP_PLANE_NCH(Family, V, Tag, T, W, RN, C)                                                             \
    namespace qelcutdisp {                                                                                        \
    int Resize##Family##PlaneNCh##Tag##_##V(QEL_PLANE_ARGS_##Family) {                                            \
        W* const buffers[QEL_TAPS_##Family] = {QEL_TAP_BUFFERS_##Family(W)};                                      \
        const TapPlaneNCh<QEL_TAPS_##Family, T, W, Resize##Family##Row3Ch##Tag##_##RN,                           \
                          Resize##Family##Row4Ch##Tag##_##RN, Resize##Family##Column##Tag##_##C,                  \
                          Resize##Family##Column3Of4##Tag##_##C>                                                  \
            ops{colTable, static_cast<const W*>(colWeights), n, pixelStride, channels};                           \
        TapRing(static_cast<const T*>(src), static_cast<T*>(dst), srcStep, dstStep, n, m, rowTable,               \
                static_cast<const W*>(rowWeights), QEL_ROW_WEIGHTS_##Family, buffers, ops);                                                 \
        return 0;                                                                                                 \
    }                                                                                                             \
    }
// The single-channel member; R1 names the set of its row pass.
#define QEL_TAP_PLANE_1CH(Family, V, Tag, T, W, R1, C)                                                             \
    namespace qelcutdisp {                                                                                        \
    int Resize##Family##Plane1Ch##Tag##_##V(QEL_PLANE_ARGS_##Family) {                                            \
        (void)pixelStride;                                                                                        \
        (void)channels;                                                                                           \
        W* const buffers[QEL_TAPS_##Family] = {QEL_TAP_BUFFERS_##Family(W)};                                      \
        const TapPlane1Ch<QEL_TAPS_##Family, T, W, Resize##Family##Row1Ch##Tag##_##R1,                           \
                          Resize##Family##Column##Tag##_##C>                                                      \
            ops{colTable, static_cast<const W*>(colWeights), n};                                                  \
        TapRing(static_cast<const T*>(src), static_cast<T*>(dst), srcStep, dstStep, n, m, rowTable,               \
                static_cast<const W*>(rowWeights), QEL_ROW_WEIGHTS_##Family, buffers, ops);                                                 \
        return 0;                                                                                                 \
    }                                                                                                             \
    }
#define QEL_TAP_PLANE_PAIR(Family, V, Tag, T, W)         \
    QEL_TAP_PLANE_NCH(Family, V, Tag, T, W, V, V)        \
    QEL_TAP_PLANE_1CH(Family, V, Tag, T, W, V, V)
#define QEL_TAP_PLANE_TYPES(Family, V)                                  \
    QEL_TAP_PLANE_PAIR(Family, V, U8, std::uint8_t, float)              \
    QEL_TAP_PLANE_PAIR(Family, V, U16, std::uint16_t, float)            \
    QEL_TAP_PLANE_PAIR(Family, V, F32, float, float)                    \
    QEL_TAP_PLANE_PAIR(Family, V, S16, std::int16_t, float)

// The cubic members of a set over its own passes.
#define QEL_DEFINE_CUBIC_PLANES(V)                    \
    QEL_TAP_PLANE_PAIR(Cubic, V, U8, std::uint8_t, float)   \
    QEL_TAP_PLANE_PAIR(Cubic, V, U16, std::uint16_t, float) \
    QEL_TAP_PLANE_PAIR(Cubic, V, F32, float, float)

// Every four- and six-tap member of a set over its own passes.
#define QEL_DEFINE_MULTI_TAP_PLANES(V)                  \
    QEL_TAP_PLANE_TYPES(Tap4, V)                        \
    QEL_TAP_PLANE_PAIR(Tap4, V, F64, double, double)    \
    QEL_TAP_PLANE_TYPES(Tap6, V)                        \
    QEL_TAP_PLANE_PAIR(Tap6, V, F64, double, double)
