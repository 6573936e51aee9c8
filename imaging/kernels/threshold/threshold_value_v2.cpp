// Threshold-with-value row kernels of variant 2.
#include "kernels/threshold/threshold_value_impl.h"

QEL_DEFINE_VALUE_ROWS(V2)
