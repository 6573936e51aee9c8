// Premultiplication rows of variant 3.
#include "kernels/alpha/premultiply.h"
#include "kernels/alpha/premultiply_impl.h"

QEL_DEFINE_PREMULTIPLY(V3, IsaAvx)
