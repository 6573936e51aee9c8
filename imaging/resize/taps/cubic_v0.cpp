// Cubic row and column passes of kernel set 0.
#include "resize/taps/cubic_impl.h"

namespace qelcutdisp {
QEL_DEFINE_CUBIC(V0, CubicSet0)
}  // namespace qelcutdisp
