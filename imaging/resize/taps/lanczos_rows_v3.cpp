// Lanczos row passes of kernel set 3: the float one-channel row sums its
// interior itself in tap order; the others hand it to the set's six-tap rows.
#include "resize/taps/lanczos_rows_impl.h"

namespace qelcutdisp {
QEL_LANCZOS_ROWS_OF_SET(std::uint8_t, U8, V3)
QEL_LANCZOS_ROWS_OF_SET(std::uint16_t, U16, V3)
QEL_LANCZOS_ROWS(float, F32_V3, Tap6RowInTapOrder1Ch<float>, ResizeTap6Row3ChF32_V3, ResizeTap6Row4ChF32_V3)
}  // namespace qelcutdisp
