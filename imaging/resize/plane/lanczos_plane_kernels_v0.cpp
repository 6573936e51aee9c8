// Lanczos plane kernels of kernel set 0.
#include "resize/plane/lanczos_plane_kernels_impl.h"

QEL_DEFINE_LANCZOS_PLANES(V0)
