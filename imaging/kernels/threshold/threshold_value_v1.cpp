// Threshold-with-value row kernels of variant 1.
#include "kernels/threshold/threshold_value_impl.h"

QEL_DEFINE_VALUE_ROWS(V1)
