// Lanczos weight builder of variant 2.
#include "resize/taps/lanczos_weights_impl.h"

QEL_DEFINE_LANCZOS_WEIGHTS(V2)
