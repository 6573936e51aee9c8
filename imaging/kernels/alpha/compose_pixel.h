// Row kernels composing 4-byte pixels by their own alpha bytes, one per mode and
// variant: over, in, out, atop, xor and plus.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// (src1, src2, dst, length in pixels, premultiplied).
using AlphaCompose4ChRowFn = void (*)(const std::uint8_t* src1, const std::uint8_t* src2, std::uint8_t* dst,
                                      std::int64_t length, int premultiplied);

#define QEL_DECLARE_COMPOSE_PIXEL(NAME) void NAME(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::int64_t, int);
#define QEL_DECLARE_COMPOSE_PIXEL_ROWS(V)                 \
    QEL_DECLARE_COMPOSE_PIXEL(AlphaCompose4ChRowOver_##V) \
    QEL_DECLARE_COMPOSE_PIXEL(AlphaCompose4ChRowIn_##V)   \
    QEL_DECLARE_COMPOSE_PIXEL(AlphaCompose4ChRowOut_##V)  \
    QEL_DECLARE_COMPOSE_PIXEL(AlphaCompose4ChRowAtop_##V) \
    QEL_DECLARE_COMPOSE_PIXEL(AlphaCompose4ChRowXor_##V)  \
    QEL_DECLARE_COMPOSE_PIXEL(AlphaCompose4ChRowPlus_##V)

QEL_DECLARE_COMPOSE_PIXEL_ROWS(V0)
QEL_DECLARE_COMPOSE_PIXEL_ROWS(V1)
QEL_DECLARE_COMPOSE_PIXEL_ROWS(V2)
QEL_DECLARE_COMPOSE_PIXEL_ROWS(V3)
#undef QEL_DECLARE_COMPOSE_PIXEL_ROWS
#undef QEL_DECLARE_COMPOSE_PIXEL

}  // namespace qelcutdisp
