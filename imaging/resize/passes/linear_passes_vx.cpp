// Linear passes of the spare kernel set: portable per-element code, needing no
// alignment of any row or table.
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

#include "primitives/primitives.h"

namespace qelcutdisp {

// Each expansion defines the five passes of one element type: T is the source and destination
// element, B the element of the buffers that row passes fill and the column pass blends. Where the
// AVX2 passes call ScalarRowN just for the pixels left after their last full group, these run the
// scalar helpers over the whole range from 0 to n.
#define QEL_SCALAR_INT_PASSES(T, Tag, B)                                                                          \
    void ResizeLinearRow1Ch##Tag##_VX(const T* s, std::uint32_t n, const std::int32_t* co,                        \
                                      const std::int16_t* cw, B* out) {                                           \
        ScalarRow1<T, B>(s, 0, static_cast<int>(n), co, cw, out);                                                 \
    }                                                                                                             \
    void ResizeLinearRow3Ch##Tag##_VX(const T* s, std::uint32_t n, int ps, const std::int32_t* co,                \
                                      const std::int16_t* cw, B* out) {                                           \
        ScalarRowN<T, B, 3>(s, 0, static_cast<int>(n), ps, co, cw, out);                                          \
    }                                                                                                             \
    void ResizeLinearRow4Ch##Tag##_VX(const T* s, std::uint32_t n, const std::int32_t* co,                        \
                                      const std::int16_t* cw, B* out) {                                           \
        ScalarRowN<T, B, 4>(s, 0, static_cast<int>(n), 4, co, cw, out);                                           \
    }                                                                                                             \
    void ResizeLinearColumn##Tag##_VX(T* d, std::uint32_t n, std::uint16_t w, const B* t, const B* b) {           \
        ScalarColumn<T, B>(d, 0, static_cast<int>(n), w, t, b);                                                   \
    }                                                                                                             \
    void ResizeLinearColumn3Of4##Tag##_VX(T* d, std::uint32_t n, std::uint16_t w, const B* t, const B* b) {       \
        ScalarColumn3Of4<T, B>(d, 0, static_cast<int>(n), w, t, b);                                               \
    }

// Eight-bit row values fit signed 16 bits: weights summing to 16384 turn 255 into (255 * 16384 +
// 128) >> 8 = 16320.
QEL_SCALAR_INT_PASSES(std::uint8_t, U8, std::int16_t)
QEL_SCALAR_INT_PASSES(std::uint16_t, U16, std::uint16_t)
QEL_SCALAR_INT_PASSES(std::int16_t, S16, std::int16_t)
#undef QEL_SCALAR_INT_PASSES

void ResizeLinearRow1ChF32_VX(const float* s, std::uint32_t n, const std::int32_t* co, const float* cw, float* out) {
    ScalarRowF32(s, 0, static_cast<int>(n), 1, 1, co, cw, out);
}

void ResizeLinearColumnF32_VX(float* d, std::uint32_t n, float w, const float* t, const float* b) {
    ScalarColumnF32(d, 0, static_cast<int>(n), w, t, b);
}

void ResizeLinearColumn3Of4F32_VX(float* d, int n, float w, const float* t, const float* b) {
    ScalarColumn3Of4F32(d, n, w, t, b);
}

}  // namespace qelcutdisp

QEL_DEFINE_LINEAR_F32_ROW3(VX)
QEL_DEFINE_LINEAR_F32_ROW4(VX)

namespace qelcutdisp {

namespace {
// Gates every AVX2 pass handed out below; running one on a CPU without AVX2 would fault.
bool WideRows() { return CpuWideKernels != 0; }
}  // namespace

// `convex` must mean weight pairs (16384 - w, w) with w in 0..16384. The convex pass reads just
// the right weight and doubles it with saturation, so a w of 17000 would become 32767 instead of
// 34000; other weights need the general pass, which multiplies by both.
LinearRow4U8Fn WideRow4U8(LinearRow4U8Fn own, bool convex) {
    return !WideRows() ? own : convex ? ResizeLinearRow4ChU8ConvexAvx2 : ResizeLinearRow4ChU8_Avx2;
}

// Null tells the caller to run separate row and column passes. There is no `convex` argument, so
// the caller must check the weights first; any count but 4 gets the pass for tightly packed
// three-byte pixels.
LinearRowPairU8Fn WideRowPairU8(int channels) {
    return !WideRows() ? nullptr : channels == 4 ? ResizeLinearRowPair4ChU8ConvexAvx2 : ResizeLinearRowPair3ChU8ConvexAvx2;
}

// Valid only for rows from convex weights: the column doubles bottom - top in 16 bits, and 2 *
// 16320 = 32640 still fits.
LinearColumnU8Fn WideBoundedColumnU8() { return WideRows() ? ResizeLinearColumnU8BoundedAvx2 : nullptr; }

LinearRow3U8Fn WideRow3U8(LinearRow3U8Fn own, bool convex) {
    // Non-convex weights keep the set's own pass even on wide CPUs, unlike four channels, which
    // have a general AVX2 pass.
    return WideRows() && convex ? ResizeLinearRow3ChU8ConvexAvx2 : own;
}

}  // namespace qelcutdisp
