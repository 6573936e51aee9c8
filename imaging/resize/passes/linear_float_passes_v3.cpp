// Second-block linear passes of kernel set 3: 16-bit unsigned columns keep the
// integer part, the contiguous float column takes two products.
#include "resize/passes/linear_float_passes_impl.h"

namespace qelcutdisp {
QEL_LINEARF_FIXED_POINT(V3)
QEL_LINEARF_16BIT(V3, LinearFRoundingSet3)
QEL_LINEARF_FLOAT(V3, LinearFRoundingSet3)
QEL_LINEARF_ROW1(V3, float, F32, float)
QEL_LINEARF_ROW4(V3, double, F64, double)
}  // namespace qelcutdisp
