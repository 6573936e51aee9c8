// Per-pixel-alpha composition rows of variant 0.
#include "kernels/alpha/compose_pixel.h"
#include "kernels/alpha/compose_pixel_impl.h"

QEL_DEFINE_COMPOSE_PIXEL_ROWS(V0, IsaSse2)
