// Super-sampling kernels of variant 2: interleaved layouts sum long runs in
// four lanes (the four-channel runs of fractional columns from 4 entries).
#include "resize/supersample/super_sample_impl.h"

#define QEL_ORDERS_1CH {kSequential, {8, 8}, false, 4}
#define QEL_ORDERS_3CH {{4, 8}, {4, 8}, false, 4}
#define QEL_ORDERS_4CH {{4, 8}, {4, 4}, false, 4}
QEL_DEFINE_SUPER_SAMPLES(V2, AllocBuffer8, AllocBuffer32, FreeBuffer, QEL_ORDERS_1CH, QEL_ORDERS_3CH, QEL_ORDERS_4CH)
