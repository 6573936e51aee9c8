// Threshold body and bound row kernels of variant 2.
#include "kernels/threshold/threshold_bound_impl.h"

QEL_DEFINE_THRESHOLD(V2)
