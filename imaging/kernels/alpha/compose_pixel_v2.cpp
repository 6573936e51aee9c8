// Per-pixel-alpha composition rows of variant 2.
#include "kernels/alpha/compose_pixel.h"
#include "kernels/alpha/compose_pixel_impl.h"

QEL_DEFINE_COMPOSE_PIXEL_ROWS(V2, IsaSse41)
