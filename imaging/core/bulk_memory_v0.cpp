// Zero and copy kernels of variant 0 (and of the spare kernel set).
#include "core/bulk_memory_impl.h"

QEL_DEFINE_BULK_MEMORY_ENTRIES(V0, Vec16, 512 << 10, 512 << 10, ListedCacheSize)

namespace qelcutdisp {

// The spare set copies 16-byte blocks after aligning the destination, never bypassing.
PrimStatus CopyBuffer32_VX(const void* src, void* dst, int n) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, kNoBypass, nullptr);
}

}  // namespace qelcutdisp
