// Four- and six-tap plane kernels of the spare kernel set.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_DEFINE_MULTI_TAP_PLANES(VX)
