// Six-tap row and column kernels of variant 1.
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP6_INTEGER(V1)
QEL_TAP6_TYPE(float, F32_V1)
QEL_DEFINE_TAP6_F64(V1)
}  // namespace qelcutdisp
