// Threshold body and row kernel of variant 0.
#include "kernels/threshold/threshold_bound_impl.h"

QEL_DEFINE_THRESHOLD(V0, IsaSse2)
