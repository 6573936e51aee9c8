// Second-block linear passes of the spare kernel set: 16-bit columns convert in
// double precision; its 8-bit and float rows are its first-block passes.
#include "resize/passes/linear_float_passes_impl.h"

namespace qelcutdisp {
QEL_LINEARF_COLUMN_U8(VX)
QEL_LINEARF_16BIT(VX, LinearFRoundingSpare)
QEL_LINEARF_FLOAT(VX, LinearFRoundingSpare)
QEL_LINEARF_ROW4(VX, double, F64, double)
}  // namespace qelcutdisp
