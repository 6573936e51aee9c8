// Six-tap row and column kernels of variant 2.
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP6_INTEGER(V2)
QEL_TAP6_TYPE(float, F32_V2)
}  // namespace qelcutdisp
