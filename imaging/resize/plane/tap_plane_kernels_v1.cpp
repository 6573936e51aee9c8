// Four-tap, six-tap and cubic plane kernels of kernel set 1.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_DEFINE_MULTI_TAP_PLANES(V1)
QEL_DEFINE_CUBIC_PLANES(V1)
