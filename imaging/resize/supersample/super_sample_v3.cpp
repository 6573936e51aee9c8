// Super-sampling kernels of variant 3 (256-bit lanes): sixteen-lane runs of a
// single channel, four lanes after the 32-byte boundary for its whole blocks,
// eight lanes for the interleaved layouts.
#include "resize/supersample/super_sample_impl.h"

#define QEL_ORDERS_1CH {kSequential, {16, 16}, true, 8}
#define QEL_ORDERS_3CH {{8, 16}, {8, 16}, false, 8}
#define QEL_ORDERS_4CH {{8, 16}, {8, 8}, false, 8}
QEL_DEFINE_SUPER_SAMPLES(V3, AllocBuffer8, AllocBuffer32, FreeBuffer, QEL_ORDERS_1CH, QEL_ORDERS_3CH, QEL_ORDERS_4CH)
