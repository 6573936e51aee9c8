// Zero, copy and fill kernels of variant 3 (32-byte registers). Up to 2 MiB of
// zeroing and 1 MiB of copying stay in the cache; larger ranges bypass it when
// they exceed the largest cache.
#include "core/bulk_memory_impl.h"

QEL_DEFINE_BULK_MEMORY_ENTRIES(V3, Vec32, 2 << 20, 1 << 20, LargestCacheOrZero)

namespace qelcutdisp {

namespace {
template <class T>
PrimStatus Fill(T* dst, int n, T value) {
    if (!dst) return kStsNullPtrErr;
    if (n < 1) return kStsSizeErr;
    std::uint8_t* d = reinterpret_cast<std::uint8_t*>(dst);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
    std::size_t i = 0;
    // Single elements until the destination is 32-byte aligned (or, for an
    // element-misaligned destination, to the end).
    for (; i < bytes && ((reinterpret_cast<std::uintptr_t>(d + i) & 31) != 0); i += sizeof(T))
        std::memcpy(d + i, &value, sizeof(T));
    if (i < bytes) {
        T pattern[32 / sizeof(T)];
        for (auto& e : pattern) e = value;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern));
        for (; bytes - i >= 32; i += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), v);
        for (; i < bytes; i += sizeof(T)) std::memcpy(d + i, &value, sizeof(T));
    }
    return kStsOk;
}
}  // namespace

PrimStatus FillBuffer32_V3(std::uint32_t* dst, int n, std::uint32_t value) { return Fill(dst, n, value); }
PrimStatus FillBuffer16_V3(std::uint16_t* dst, int n, std::uint16_t value) { return Fill(dst, n, value); }
PrimStatus FillBuffer8_V3(std::uint8_t* dst, int n, std::uint8_t value) { return Fill(dst, n, value); }

}  // namespace qelcutdisp
