// Row kernels between 3-value and 4-value pixels (8-bit and 16-bit values).
#pragma once

#include <cstdint>

namespace qelcutdisp {

using ChannelRowsFn = void (*)(const void* src, int srcStep, void* dst, int dstStep, int width, int height);

// Steps are distances between rows in bytes, for 16-bit values too, while width counts pixels.
// Expansion leaves the fourth value of each destination pixel unchanged, so the caller must have
// set it.
#define QEL_DECLARE_CHANNEL_KERNELS(V)                                                               \
    void Expand3To4Rows_##V(const void* src, int srcStep, void* dst, int dstStep, int width, int height);    \
    void Reduce4To3Rows_##V(const void* src, int srcStep, void* dst, int dstStep, int width, int height);    \
    void Expand3To4RowsU16_##V(const void* src, int srcStep, void* dst, int dstStep, int width, int height); \
    void Reduce4To3RowsU16_##V(const void* src, int srcStep, void* dst, int dstStep, int width, int height);

// There is no V0 here: the shared implementation relies on SSSE3 byte shuffles.
QEL_DECLARE_CHANNEL_KERNELS(V1)
QEL_DECLARE_CHANNEL_KERNELS(V2)
QEL_DECLARE_CHANNEL_KERNELS(V3)
#undef QEL_DECLARE_CHANNEL_KERNELS

}  // namespace qelcutdisp
