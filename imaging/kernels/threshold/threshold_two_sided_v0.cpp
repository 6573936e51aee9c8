// Two-sided threshold row kernels of variant 0.
#include "kernels/threshold/threshold_two_sided_impl.h"

QEL_DEFINE_TWO_SIDED_ROWS(V0)
