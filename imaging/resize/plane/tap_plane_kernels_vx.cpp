// Four-tap, six-tap and cubic plane kernels of the spare kernel set.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_DEFINE_MULTI_TAP_PLANES(VX)
QEL_DEFINE_CUBIC_PLANES(VX)
