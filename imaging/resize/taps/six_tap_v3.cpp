// Six-tap row and column kernels of variant 3 that sum as variant 0 does.
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP6_INTEGER(V3)
QEL_TAP6_ROW_3CH(float, F32_V3)
QEL_TAP6_COLUMN_3OF4(float, F32_V3)
}  // namespace qelcutdisp
