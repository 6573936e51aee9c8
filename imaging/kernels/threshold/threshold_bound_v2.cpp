// Threshold body and row kernel of variant 2.
#include "kernels/threshold/threshold_bound_impl.h"

QEL_DEFINE_THRESHOLD(V2, IsaSse41)
