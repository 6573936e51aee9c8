// Bulk zero, copy and fill operations of the primitive core, per variant.
#pragma once

#include <cstdint>

#include "core/prim_types.h"

namespace qelcutdisp {

PrimStatus ZeroBytes_V0(void* dst, int n);
PrimStatus ZeroBytes_V1(void* dst, int n);
PrimStatus ZeroBytes_V2(void* dst, int n);
PrimStatus ZeroBytes_V3(void* dst, int n);

// Copy n 32-bit elements; the ranges must not overlap.
PrimStatus CopyBuffer32_V0(const void* src, void* dst, int n);
PrimStatus CopyBuffer32_V1(const void* src, void* dst, int n);
PrimStatus CopyBuffer32_V2(const void* src, void* dst, int n);
PrimStatus CopyBuffer32_V3(const void* src, void* dst, int n);
PrimStatus CopyBuffer32_VX(const void* src, void* dst, int n);

// The zero and copy kernels above with the cache-size query of their streaming
// rule given (the listed large cache in variants 0 to 2, the largest cache in
// variant 3; 0: none): a range above the variant's threshold that is at least
// the answer bypasses the cache.
using CacheSizeQuery = std::int64_t (*)();
PrimStatus ZeroBytesWith_V0(void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus ZeroBytesWith_V1(void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus ZeroBytesWith_V2(void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus ZeroBytesWith_V3(void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus CopyBuffer32With_V0(const void* src, void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus CopyBuffer32With_V1(const void* src, void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus CopyBuffer32With_V2(const void* src, void* dst, int n, CacheSizeQuery cacheSize);
PrimStatus CopyBuffer32With_V3(const void* src, void* dst, int n, CacheSizeQuery cacheSize);

PrimStatus FillBuffer32_V3(std::uint32_t* dst, int n, std::uint32_t value);
PrimStatus FillBuffer16_V3(std::uint16_t* dst, int n, std::uint16_t value);
PrimStatus FillBuffer8_V3(std::uint8_t* dst, int n, std::uint8_t value);

}  // namespace qelcutdisp
