#include "core/aligned_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qelcutdisp {

HeapHooks g_heapHooks = {std::malloc, std::calloc, std::realloc, std::free};

void* AllocAligned32(int n) {
    if (n <= 0) return nullptr;
    // 32 bytes of alignment slack plus 8 for the raw address kept before the block.
    const std::size_t total = static_cast<std::size_t>(static_cast<std::int64_t>(n) + 40);
    unsigned char* raw = static_cast<unsigned char*>(g_heapHooks.allocate(total));
    if (!raw) return nullptr;
    const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(raw) + 39) & ~std::uintptr_t{31};
    unsigned char* block = reinterpret_cast<unsigned char*>(aligned);
    std::memcpy(block - 8, &raw, sizeof raw);
    return block;
}

void FreeAligned32(void* block) {
    if (!block) return;
    void* raw;
    std::memcpy(&raw, static_cast<unsigned char*>(block) - 8, sizeof raw);
    g_heapHooks.release(raw);
}

namespace {
// Element counts are ints; the byte count of 32-bit elements is formed in 64 bits
// and handed on as an int, so counts of 2^29 and more are outside the callers' range.
void* AllocElements(int n, int elementSize) {
    if (n <= 0) return nullptr;
    const std::int64_t bytes = static_cast<std::int64_t>(n) * elementSize;
    if (bytes > 0x7FFFFFFF - 40) return nullptr;
    return AllocAligned32(static_cast<int>(bytes));
}
}  // namespace

void* AllocBuffer32(int n) { return AllocElements(n, 4); }
void* AllocBuffer16(int n) { return AllocElements(n, 2); }
void* AllocBuffer8(int n) { return AllocElements(n, 1); }
void FreeBuffer(void* block) { FreeAligned32(block); }

void* AllocBuffer32_V1(int n) { return AllocElements(n, 4); }
void* AllocBuffer16_V1(int n) { return AllocElements(n, 2); }
void* AllocBuffer8_V1(int n) { return AllocElements(n, 1); }
void FreeBuffer_V1(void* block) { FreeAligned32(block); }

}  // namespace qelcutdisp
