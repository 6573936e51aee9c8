// Four-tap, six-tap and cubic plane kernels of kernel set 2. Set 0's passes serve its
// 8-bit and 16-bit signed columns and all its multi-channel float passes; its
// one-channel 64-bit six-tap kernel combines with set 0's column, and set 0's
// interleaved 64-bit six-tap kernel serves that slot.
#include "resize/plane/tap_plane_kernels_impl.h"

QEL_TAP_PLANE_NCH(Tap4, V2, U8, std::uint8_t, float, V2, V0)
QEL_TAP_PLANE_1CH(Tap4, V2, U8, std::uint8_t, float, V2, V0)
QEL_TAP_PLANE_PAIR(Tap4, V2, U16, std::uint16_t, float)
QEL_TAP_PLANE_NCH(Tap4, V2, F32, float, float, V0, V0)
QEL_TAP_PLANE_1CH(Tap4, V2, F32, float, float, V2, V0)
QEL_TAP_PLANE_NCH(Tap4, V2, S16, std::int16_t, float, V2, V0)
QEL_TAP_PLANE_1CH(Tap4, V2, S16, std::int16_t, float, V2, V0)
QEL_TAP_PLANE_NCH(Tap4, V2, F64, double, double, V0, V0)
QEL_TAP_PLANE_1CH(Tap4, V2, F64, double, double, V2, V0)
QEL_TAP_PLANE_TYPES(Tap6, V2)
QEL_TAP_PLANE_1CH(Tap6, V2, F64, double, double, V2, V0)
QEL_DEFINE_CUBIC_PLANES(V2)
