// Linear plane kernels of kernel set 2 (its float second-block slots hold set 0's).
#include "resize/plane/plane_kernels_impl.h"

QEL_DEFINE_LINEAR_PLANES(V2, V0, VX, V0, V2, )
QEL_DEFINE_LINEARF_INTEGER_PLANES(V2, ResizeLinearFRow1ChU8_V2, ResizeLinearFRow3ChU8_V2, ResizeLinearFRow4ChU8_V2,
                                  ResizeLinearFColumn3Of4U8_V2)
