// Six-tap row and column kernels of variant 3: the integer members and the
// three-channel float row and 3-of-4 column sum as variant 0 does; the float
// single- and four-channel rows and contiguous column group their sums as the
// 256-bit blocks add them.
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP6_INTEGER(V3)
QEL_TAP6_ROW_3CH(float, F32_V3)
QEL_TAP6_COLUMN_3OF4(float, F32_V3)

void ResizeTap6Row1ChF32_V3(const float* src, const std::int32_t* index, const float* weights, float* out,
                            unsigned count) {
    Tap6Row1ChInGroups(src, index, weights, out, count, 4, Tap6Order::Pairs, Tap6Order::PairsRight,
                       Tap6Order::EvenOddB);
}

void ResizeTap6Row4ChF32_V3(const float* src, const std::int32_t* index, const float* weights, float* out,
                            unsigned count) {
    Tap6RowInterleaved(src, 4, 4, index, weights, out, count, Tap6Order::EvenOddB);
}

void ResizeTap6ColumnF32_V3(float* dst, unsigned count, const float* weights, const float* r0, const float* r1,
                            const float* r2, const float* r3, const float* r4, const float* r5) {
    Tap6ColumnContiguous(dst, count, weights, {r0, r1, r2, r3, r4, r5}, Tap6Order::Pairs);
}

// The 64-bit members: paired one-channel columns and the multi-channel rows
// group as the 256-bit blocks add them.
QEL_TAP6_ROW1_ORDERED(double, double, F64_V3, SpreadPairs, SpreadPairs, EvenOddB)
QEL_TAP6_ORDERED(double, double, F64_V3, NearestEven, Pairs, Pairs, Sequential)
}  // namespace qelcutdisp
