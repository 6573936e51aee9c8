// Row kernels of the constant-alpha composition modes, one per mode and variant.
#pragma once

#include <cstdint>

namespace qelcutdisp {

using AlphaComposeConstRowFn = void (*)(const std::uint8_t* src1, int alpha1, const std::uint8_t* src2, int alpha2,
                                        std::uint8_t* dst, int length, int premultiplied);

#define QEL_DECLARE_COMPOSE_ROWS(V)                                                                             \
    void AlphaComposeConstRowOver_##V(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int); \
    void AlphaComposeConstRowIn_##V(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int);   \
    void AlphaComposeConstRowOut_##V(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int);  \
    void AlphaComposeConstRowAtop_##V(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int); \
    void AlphaComposeConstRowXor_##V(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int);  \
    void AlphaComposeConstRowPlus_##V(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int);

QEL_DECLARE_COMPOSE_ROWS(V0)
QEL_DECLARE_COMPOSE_ROWS(V1)
QEL_DECLARE_COMPOSE_ROWS(V2)
QEL_DECLARE_COMPOSE_ROWS(V3)
#undef QEL_DECLARE_COMPOSE_ROWS

}  // namespace qelcutdisp
