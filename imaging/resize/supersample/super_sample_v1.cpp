// Super-sampling kernels of variant 1: the orders of variant 0, over the
// variant's own allocation entries.
#include "resize/supersample/super_sample_impl.h"

#define QEL_ORDERS_1CH {kSequential, {8, 8}, false, 4}
#define QEL_ORDERS_NCH {kSequential, kSequential, false, 4}
QEL_DEFINE_SUPER_SAMPLES(V1, AllocBuffer8_V1, AllocBuffer32_V1, FreeBuffer_V1, QEL_ORDERS_1CH, QEL_ORDERS_NCH,
                         QEL_ORDERS_NCH)
