// Four- and six-tap plane kernels of kernel set 0.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_DEFINE_MULTI_TAP_PLANES(V0)
