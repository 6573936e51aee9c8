// Plane kernels of kernel set 1.
#include "resize/plane/plane_kernels_impl.h"

// Instantiates set 1's nearest and linear kernels over its own passes, except that second-block
// 64-bit interleaved rows not of 3 channels use set 0's row pass.
QEL_DEFINE_NEAREST_COMMON(V1)
QEL_DEFINE_NEAREST_3CH_FLOAT(V1)
QEL_DEFINE_LINEAR_PLANES(V1, V1, V1, V1, V1, )
QEL_DEFINE_LINEARF_INTEGER_PLANES(V1, ResizeLinearFRow1ChU8_V1, ResizeLinearFRow3ChU8_V1, ResizeLinearFRow4ChU8_V1,
                                  ResizeLinearFColumn3Of4U8_V1)
QEL_DEFINE_LINEARF_FLOAT_PLANES(V1, ResizeLinearFRow1ChF32_V1, ResizeLinearRow3ChF32_V1, ResizeLinearRow4ChF32_V1,
                                ResizeLinearFRow4ChF64_V0)
