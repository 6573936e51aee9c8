// Four-tap, six-tap and cubic plane kernels of kernel set 3.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_DEFINE_MULTI_TAP_PLANES(V3)
QEL_DEFINE_CUBIC_PLANES(V3)
