// Second-block linear passes of kernel set 2: 8- and 16-bit members only (its
// float plane kernels are set 0's); 16-bit unsigned columns keep the integer part.
#include "resize/passes/linear_float_passes_impl.h"

namespace qelcutdisp {
QEL_LINEARF_FIXED_POINT(V2)
QEL_LINEARF_16BIT(V2, LinearFRoundingSet2)
}  // namespace qelcutdisp
