// Super-sampling column sums of variant 3.
#include "resize/supersample/column_sums_impl.h"

QEL_DEFINE_COLUMN_SUMS(V3)
