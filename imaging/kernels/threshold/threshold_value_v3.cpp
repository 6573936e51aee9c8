// Threshold-with-value row kernels of variant 3.
#include "kernels/threshold/threshold_value_impl.h"

QEL_DEFINE_VALUE_ROWS(V3)
