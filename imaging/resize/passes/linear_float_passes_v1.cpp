// Second-block linear passes of kernel set 1 (its four-channel 64-bit row is set 0's).
#include "resize/passes/linear_float_passes_impl.h"

namespace qelcutdisp {
QEL_LINEARF_FIXED_POINT(V1)
QEL_LINEARF_16BIT(V1, LinearFRoundingSet0)
QEL_LINEARF_FLOAT(V1, LinearFRoundingSet0)
QEL_LINEARF_ROW1(V1, float, F32, float)
}  // namespace qelcutdisp
