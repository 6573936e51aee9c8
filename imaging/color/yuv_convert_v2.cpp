// Colour conversions of variant 2.
#include "color/yuv_convert_impl.h"
#include "primitives/primitives.h"

QEL_DEFINE_COLOR_ENTRIES(V2, IsaSse41, true, (Encode422Blocks<IsaSse41, 4>))
