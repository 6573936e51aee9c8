// Three-to-four and four-to-three channel kernels of variant 2.
#include "kernels/copy/channel_convert_impl.h"

QEL_DEFINE_CHANNEL_KERNELS(V2, IsaSse41)
