// Plane kernels of the spare kernel set (its 3-channel float nearest kernels
// serve sets 0, 2 and 3 as well).
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_NEAREST_COMMON(VX)
QEL_DEFINE_NEAREST_3CH_FLOAT(VX)
QEL_DEFINE_LINEAR_PLANES(VX, VX, VX, VX, VX, *)
// Its second linear block filters 8-bit and float rows with its first-block passes.
QEL_DEFINE_LINEARF_INTEGER_PLANES(VX, ResizeLinearRow1ChU8_VX, ResizeLinearRow3ChU8_VX, ResizeLinearRow4ChU8_VX,
                                  ResizeLinearColumn3Of4U8_VX)
QEL_DEFINE_LINEARF_FLOAT_PLANES(VX, ResizeLinearRow1ChF32_VX, ResizeLinearRow3ChF32_VX, ResizeLinearRow4ChF32_VX,
                                ResizeLinearFRow4ChF64_VX)
