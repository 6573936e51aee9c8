// Cubic row and column passes of kernel set 2 (16-bit unsigned groups saturate unsigned).
#include "resize/taps/cubic_impl.h"

namespace qelcutdisp {
QEL_DEFINE_CUBIC(V2, CubicSet2)
}  // namespace qelcutdisp
