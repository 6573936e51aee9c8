// Colour conversions of variant 3.
#include "color/yuv_convert_impl.h"
#include "primitives/primitives.h"

QEL_DEFINE_COLOR_ENTRIES(V3, IsaAvx, true, (Encode422Blocks<IsaAvx, 4>))
