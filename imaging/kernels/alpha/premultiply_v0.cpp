// Premultiplication rows of variant 0.
#include "kernels/alpha/premultiply.h"
#include "kernels/alpha/premultiply_impl.h"

QEL_DEFINE_PREMULTIPLY(V0, IsaSse2)
