// Colour conversions of variant 1.
#include "color/yuv_convert_impl.h"
#include "primitives/primitives.h"

QEL_DEFINE_COLOR_ENTRIES(V1, IsaSsse3, true, (Encode422Blocks<IsaSsse3, 4>))
