// Cubic row and column passes of kernel set 3 (as set 2).
#include "resize/taps/cubic_impl.h"

namespace qelcutdisp {
QEL_DEFINE_CUBIC(V3, CubicSet2)
}  // namespace qelcutdisp
