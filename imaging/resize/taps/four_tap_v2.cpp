// Four-tap passes of kernel set 2 (set 0's serve its other slots): the
// one-channel rows, the 16-bit unsigned passes, the 8-bit and 16-bit signed
// multi-channel rows.
#include "resize/taps/four_tap_impl.h"

namespace qelcutdisp {
QEL_TAP4_ROW1(Tap4Set2, std::uint8_t, float, U8_V2)
QEL_TAP4_ROWS_NCH(Tap4Set2, std::uint8_t, float, U8_V2)
QEL_TAP4_TYPE(Tap4Set2, std::uint16_t, float, U16_V2)
QEL_TAP4_ROW1(Tap4Set2, std::int16_t, float, S16_V2)
QEL_TAP4_ROWS_NCH(Tap4Set2, std::int16_t, float, S16_V2)
QEL_TAP4_ROW1(Tap4Set2, float, float, F32_V2)
QEL_TAP4_ROW1(Tap4Set2, double, double, F64_V2)
}  // namespace qelcutdisp
