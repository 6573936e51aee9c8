// Plane kernels of kernel set 0 (sets 2 and 3 also hold its nearest kernels).
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_NEAREST_COMMON(V0)
QEL_DEFINE_LINEAR_PLANES(V0, V0, VX, V0, V0, )
QEL_DEFINE_LINEARF_INTEGER_PLANES(V0, ResizeLinearFRow1ChU8_V0, ResizeLinearFRow3ChU8_V0, ResizeLinearFRow4ChU8_V0,
                                  ResizeLinearFColumn3Of4U8_V0)
QEL_DEFINE_LINEARF_FLOAT_PLANES(V0, ResizeLinearFRow1ChF32_V0, ResizeLinearRow3ChF32_VX, ResizeLinearRow4ChF32_V0,
                                ResizeLinearFRow4ChF64_V0)
