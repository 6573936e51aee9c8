// Linear plane kernels of kernel set 3.
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_LINEAR_PLANES(V3, V0, V3, V3, V3, )
