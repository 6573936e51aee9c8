// Plane kernels of the spare kernel set (its 3-channel float nearest kernels
// serve sets 0, 2 and 3 as well).
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_NEAREST_COMMON(VX)
QEL_DEFINE_NEAREST_3CH_FLOAT(VX)
QEL_DEFINE_LINEAR_PLANES(VX, VX, VX, VX, VX, *)
