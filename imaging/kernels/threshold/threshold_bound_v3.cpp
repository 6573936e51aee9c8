// Threshold body and row kernel of variant 3.
#include "kernels/threshold/threshold_bound_impl.h"

QEL_DEFINE_THRESHOLD(V3, IsaAvx)
