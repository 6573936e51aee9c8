// Six-tap row and column kernels of the spare kernel set: every sum in tap
// order (16-bit signed columns add tap 0 last), integers rounded in double
// precision.
#include "resize/taps/six_tap_impl.h"

#define QEL_TAP6_SPARE(T, W, NAME, COLUMN)                                                 \
    QEL_TAP6_ROW1_ORDERED(T, W, NAME, Sequential, Sequential, Sequential)                  \
    QEL_TAP6_ORDERED(T, W, NAME, Spare, Sequential, COLUMN, COLUMN)

namespace qelcutdisp {
QEL_TAP6_SPARE(std::uint8_t, float, U8_VX, Sequential)
QEL_TAP6_SPARE(std::uint16_t, float, U16_VX, Sequential)
QEL_TAP6_SPARE(std::int16_t, float, S16_VX, LastFirst)
QEL_TAP6_SPARE(float, float, F32_VX, Sequential)
QEL_TAP6_SPARE(double, double, F64_VX, Sequential)
}  // namespace qelcutdisp
