// Six-tap row and column kernels of variant 0.
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP6_INTEGER(V0)
QEL_TAP6_TYPE(float, F32_V0)
QEL_DEFINE_TAP6_F64(V0)
}  // namespace qelcutdisp
