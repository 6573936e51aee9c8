// Premultiplication rows of variant 2.
#include "kernels/alpha/premultiply.h"
#include "kernels/alpha/premultiply_impl.h"

QEL_DEFINE_PREMULTIPLY(V2, IsaSse41)
