// Linear plane kernels of kernel set 2.
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_LINEAR_PLANES(V2, V0, VX, V0, V2, )
