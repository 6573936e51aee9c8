// Cubic row and column passes of the spare kernel set: every element in the
// single-element form, the row fraction taken by value.
#include "resize/taps/cubic_impl.h"

namespace qelcutdisp {
#define QEL_CUBIC_SPARE(T, NAME)                 \
    QEL_CUBIC_ROWS(CubicSpare, T, NAME)          \
    QEL_CUBIC_COLUMN(CubicSpare, T, NAME, float, ) \
    QEL_CUBIC_COLUMN_3OF4(CubicSpare, T, NAME, float, )
QEL_CUBIC_SPARE(std::uint8_t, U8_VX)
QEL_CUBIC_SPARE(std::uint16_t, U16_VX)
QEL_CUBIC_SPARE(float, F32_VX)
}  // namespace qelcutdisp
