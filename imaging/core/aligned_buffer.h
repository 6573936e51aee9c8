// 32-byte aligned work buffers of the primitives and the heap entries under them.
#pragma once

#include <cstddef>

namespace qelcutdisp {

// The C runtime's allocation entries; the core uses allocate and release.
struct HeapHooks {
    void* (*allocate)(std::size_t bytes);
    void* (*allocateZeroed)(std::size_t count, std::size_t size);
    void* (*reallocate)(void* block, std::size_t bytes);
    void (*release)(void* block);
};

// Every heap block of the library goes through these entries, temporary
// pictures of the exports included (tests replace them to simulate a short heap).
extern HeapHooks g_heapHooks;

void* AllocAligned32(int n);
void FreeAligned32(void* block);

void* AllocBuffer32(int n);  // n 32-bit elements
void* AllocBuffer16(int n);  // n 16-bit elements
void* AllocBuffer8(int n);   // n bytes
void FreeBuffer(void* block);

// The same operations for the kernels of variant 1.
void* AllocBuffer32_V1(int n);
void* AllocBuffer16_V1(int n);
void* AllocBuffer8_V1(int n);
void FreeBuffer_V1(void* block);

}  // namespace qelcutdisp
