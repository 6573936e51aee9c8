// Alpha-row composition and result-alpha rows of variant 2.
#include "kernels/alpha/compose_plane.h"
#include "kernels/alpha/compose_plane_impl.h"

QEL_DEFINE_COMPOSE_PLANE_ROWS(V2)
