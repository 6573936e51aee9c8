// Four-tap row and column passes of kernel set 3.
#include "resize/taps/four_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP4(V3, Tap4Set3)
}  // namespace qelcutdisp
