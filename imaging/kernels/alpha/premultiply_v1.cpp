// Premultiplication rows of variant 1.
#include "kernels/alpha/premultiply.h"
#include "kernels/alpha/premultiply_impl.h"

QEL_DEFINE_PREMULTIPLY(V1, IsaSsse3)
