// Six-tap row and column kernels of variant 2.
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP6_INTEGER(V2)
QEL_TAP6_TYPE(float, F32_V2)
// Its only 64-bit member; set 0 serves the others.
QEL_TAP6_ROW1_ORDERED(double, double, F64_V2, EvenOddB, EvenOddB, EvenOddB)
}  // namespace qelcutdisp
