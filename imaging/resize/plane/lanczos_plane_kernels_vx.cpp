// Lanczos plane kernels of the spare kernel set.
#include "resize/plane/lanczos_plane_kernels_impl.h"

QEL_DEFINE_LANCZOS_PLANES(VX)
