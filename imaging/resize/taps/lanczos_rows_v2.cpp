// Lanczos row passes of kernel set 2.
#include "resize/taps/lanczos_rows_impl.h"

namespace qelcutdisp {
QEL_DEFINE_LANCZOS_ROWS(V2)
}  // namespace qelcutdisp
