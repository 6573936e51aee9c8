// Lanczos weight builder of variant 3.
#include "resize/taps/lanczos_weights_impl.h"

QEL_DEFINE_LANCZOS_WEIGHTS(V3)
