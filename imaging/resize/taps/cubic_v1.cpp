// Cubic row and column passes of kernel set 1.
#include "resize/taps/cubic_impl.h"

namespace qelcutdisp {
QEL_DEFINE_CUBIC(V1, CubicSet0)
}  // namespace qelcutdisp
