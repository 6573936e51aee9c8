// Three-to-four and four-to-three channel kernels of variant 3.
#include "kernels/copy/channel_convert_impl.h"

QEL_DEFINE_CHANNEL_KERNELS(V3, IsaAvx)
