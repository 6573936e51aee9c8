// Three-to-four and four-to-three channel kernels of variant 1.
#include "kernels/copy/channel_convert_impl.h"

QEL_DEFINE_CHANNEL_KERNELS(V1, IsaSsse3)
