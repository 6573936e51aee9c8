// Four-tap row and column passes of kernel set 1: set 0's but for the paired
// columns of the 64-bit one-channel row.
#include "resize/taps/four_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP4(V1, Tap4Set1)
}  // namespace qelcutdisp
