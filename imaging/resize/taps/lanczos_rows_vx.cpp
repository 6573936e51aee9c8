// Lanczos row passes of the spare kernel set: edge columns as every set folds
// them, the interior summed inline in tap order.
#include "resize/taps/lanczos_rows_impl.h"

namespace qelcutdisp {
QEL_LANCZOS_ROWS_IN_TAP_ORDER(std::uint8_t, U8_VX)
QEL_LANCZOS_ROWS_IN_TAP_ORDER(std::uint16_t, U16_VX)
QEL_LANCZOS_ROWS_IN_TAP_ORDER(float, F32_VX)
}  // namespace qelcutdisp
