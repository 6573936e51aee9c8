// Four-tap, six-tap and cubic plane kernels of kernel set 0.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_DEFINE_MULTI_TAP_PLANES(V0)
QEL_DEFINE_CUBIC_PLANES(V0)
