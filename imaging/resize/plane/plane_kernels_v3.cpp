// Linear plane kernels of kernel set 3.
#include "resize/plane/plane_kernels_impl.h"

// Instantiates both linear blocks over set 3's own passes, except that first-block 3-channel
// unsigned 16-bit rows go through set 0's row pass.
QEL_DEFINE_LINEAR_PLANES(V3, V0, V3, V3, V3, )
QEL_DEFINE_LINEARF_INTEGER_PLANES(V3, ResizeLinearFRow1ChU8_V3, ResizeLinearFRow3ChU8_V3, ResizeLinearFRow4ChU8_V3,
                                  ResizeLinearFColumn3Of4U8_V3)
QEL_DEFINE_LINEARF_FLOAT_PLANES(V3, ResizeLinearFRow1ChF32_V3, ResizeLinearRow3ChF32_V3, ResizeLinearRow4ChF32_V3,
                                ResizeLinearFRow4ChF64_V3)
