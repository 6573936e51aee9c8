// Super-sampling kernels of variant 0: every float block sum one entry at a
// time, except the eight-lane runs of a single channel.
#include "resize/supersample/super_sample_impl.h"

#define QEL_ORDERS_1CH {kSequential, {8, 8}, false, 4}
#define QEL_ORDERS_NCH {kSequential, kSequential, false, 4}
QEL_DEFINE_SUPER_SAMPLES(V0, AllocBuffer8, AllocBuffer32, FreeBuffer, QEL_ORDERS_1CH, QEL_ORDERS_NCH, QEL_ORDERS_NCH)
