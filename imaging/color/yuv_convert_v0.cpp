// Colour conversions of variant 0.
#include "color/yuv_convert_impl.h"
#include "primitives/primitives.h"

QEL_DEFINE_COLOR_ENTRIES(V0, IsaSse2, false)
