// Plane kernels of kernel set 1.
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_NEAREST_COMMON(V1)
QEL_DEFINE_NEAREST_3CH_FLOAT(V1)
QEL_DEFINE_LINEAR_PLANES(V1, V1, V1, V1, V1, )
