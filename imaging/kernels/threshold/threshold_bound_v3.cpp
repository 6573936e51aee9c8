// Threshold body and bound row kernels of variant 3.
#include "kernels/threshold/threshold_bound_impl.h"

QEL_DEFINE_THRESHOLD(V3)
