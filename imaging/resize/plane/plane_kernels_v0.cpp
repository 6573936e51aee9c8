// Plane kernels of kernel set 0 (sets 2 and 3 also hold its nearest kernels).
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_NEAREST_COMMON(V0)
QEL_DEFINE_LINEAR_PLANES(V0, V0, VX, V0, V0, )
