// Row kernels of the constant-alpha composition modes, one per mode and variant:
// rows of single bytes, and rows of 4-byte pixels whose destination alpha byte
// keeps its value (Ac4).
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Both layouts take (src1, alpha1, src2, alpha2, dst, length, premultiplied);
// length counts bytes, or pixels in the Ac4 kernels.
using AlphaComposeConstRowFn = void (*)(const std::uint8_t* src1, int alpha1, const std::uint8_t* src2, int alpha2,
                                        std::uint8_t* dst, int length, int premultiplied);

#define QEL_DECLARE_COMPOSE_CONST(NAME) \
    void NAME(const std::uint8_t*, int, const std::uint8_t*, int, std::uint8_t*, int, int);
#define QEL_DECLARE_COMPOSE_ROWS(V)                                                                       \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstRowOver_##V)                                               \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstRowIn_##V)                                                 \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstRowOut_##V)                                                \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstRowAtop_##V)                                               \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstRowXor_##V)                                                \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstRowPlus_##V)                                               \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstAc4RowOver_##V)                                            \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstAc4RowIn_##V)                                              \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstAc4RowOut_##V)                                             \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstAc4RowAtop_##V)                                            \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstAc4RowXor_##V)                                             \
    QEL_DECLARE_COMPOSE_CONST(AlphaComposeConstAc4RowPlus_##V)

QEL_DECLARE_COMPOSE_ROWS(V0)
QEL_DECLARE_COMPOSE_ROWS(V1)
QEL_DECLARE_COMPOSE_ROWS(V2)
QEL_DECLARE_COMPOSE_ROWS(V3)
#undef QEL_DECLARE_COMPOSE_ROWS
#undef QEL_DECLARE_COMPOSE_CONST

}  // namespace qelcutdisp
