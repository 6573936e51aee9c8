// Four-tap row and column passes of kernel set 0.
#include "resize/taps/four_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP4(V0, Tap4Set0)
}  // namespace qelcutdisp
