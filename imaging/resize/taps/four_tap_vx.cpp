// Four-tap row and column passes of the spare kernel set: portable per-element
// code in tap order.
#include "resize/taps/four_tap_impl.h"

namespace qelcutdisp {
QEL_DEFINE_TAP4(VX, Tap4Spare)
}  // namespace qelcutdisp
