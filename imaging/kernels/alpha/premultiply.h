// Premultiplication row kernels: 4-byte pixels by their own alpha or by a
// constant, single-byte rows by a constant or by a row of alphas.
#pragma once

#include <cstdint>

namespace qelcutdisp {

using AlphaPremul4ChRowFn = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::int64_t length);
using AlphaPremulConstRowFn = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::uint8_t alpha,
                                       std::int64_t length);
using AlphaPremulPlaneRowFn = void (*)(const std::uint8_t* src, const std::uint8_t* alpha, std::uint8_t* dst,
                                       std::int64_t length);

// The constant kernels take alpha after dst, while the plane kernel takes its alpha row before
// dst. Length counts pixels in the 4Ch kernels and bytes in the plane kernels. Both constant
// kernels fit AlphaPremulConstRowFn, so the compiler cannot catch one being used for the other's
// layout.
#define QEL_DECLARE_PREMULTIPLY(V)                                                                         \
    void AlphaPremul4ChRow_##V(const std::uint8_t* src, std::uint8_t* dst, std::int64_t length);           \
    void AlphaPremulConst4ChRow_##V(const std::uint8_t* src, std::uint8_t* dst, std::uint8_t alpha,        \
                                    std::int64_t length);                                                  \
    void AlphaPremulConstPlaneRow_##V(const std::uint8_t* src, std::uint8_t* dst, std::uint8_t alpha,      \
                                      std::int64_t length);                                                \
    void AlphaPremulPlaneRow_##V(const std::uint8_t* src, const std::uint8_t* alpha, std::uint8_t* dst,    \
                                 std::int64_t length);

// The variants are defined with IsaSse2, IsaSsse3, IsaSse41 and IsaAvx in this order, so a caller
// must pick one the processor supports.
QEL_DECLARE_PREMULTIPLY(V0)
QEL_DECLARE_PREMULTIPLY(V1)
QEL_DECLARE_PREMULTIPLY(V2)
QEL_DECLARE_PREMULTIPLY(V3)
#undef QEL_DECLARE_PREMULTIPLY

}  // namespace qelcutdisp
