// Second-block linear passes of kernel set 0.
#include "resize/passes/linear_float_passes_impl.h"

namespace qelcutdisp {
QEL_LINEARF_FIXED_POINT(V0)
QEL_LINEARF_16BIT(V0, LinearFRoundingSet0)
QEL_LINEARF_FLOAT(V0, LinearFRoundingSet0)
QEL_LINEARF_ROW1(V0, float, F32, float)
QEL_LINEARF_ROW4(V0, double, F64, double)
}  // namespace qelcutdisp
