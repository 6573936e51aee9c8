// Row kernels composing single-byte rows whose alphas come from two further
// rows (one per mode and variant), and the result alpha of each mode from two
// alpha rows.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// (src1, alpha1, src2, alpha2, dst, length, premultiplied).
using AlphaComposePlaneRowFn = void (*)(const std::uint8_t* src1, const std::uint8_t* alpha1,
                                        const std::uint8_t* src2, const std::uint8_t* alpha2, std::uint8_t* dst,
                                        int length, int premultiplied);
// (alpha1, alpha2, dst, length).
using AlphaComposeAlphaRowFn = void (*)(const std::uint8_t* alpha1, const std::uint8_t* alpha2, std::uint8_t* dst,
                                        std::int64_t length);

#define QEL_DECLARE_COMPOSE_PLANE(MODE, V)                                                                    \
    void AlphaComposePlaneRow##MODE##_##V(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*,     \
                                          const std::uint8_t*, std::uint8_t*, int, int);                      \
    void AlphaComposeAlphaRow##MODE##_##V(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::int64_t);
#define QEL_DECLARE_COMPOSE_PLANE_ROWS(V) \
    QEL_DECLARE_COMPOSE_PLANE(Over, V)    \
    QEL_DECLARE_COMPOSE_PLANE(In, V)      \
    QEL_DECLARE_COMPOSE_PLANE(Out, V)     \
    QEL_DECLARE_COMPOSE_PLANE(Atop, V)    \
    QEL_DECLARE_COMPOSE_PLANE(Xor, V)     \
    QEL_DECLARE_COMPOSE_PLANE(Plus, V)

QEL_DECLARE_COMPOSE_PLANE_ROWS(V0)
QEL_DECLARE_COMPOSE_PLANE_ROWS(V1)
QEL_DECLARE_COMPOSE_PLANE_ROWS(V2)
QEL_DECLARE_COMPOSE_PLANE_ROWS(V3)
#undef QEL_DECLARE_COMPOSE_PLANE_ROWS
#undef QEL_DECLARE_COMPOSE_PLANE

}  // namespace qelcutdisp
