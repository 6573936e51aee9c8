// Zero and copy kernels of variant 0 (and of the spare kernel set).
#include "core/bulk_memory_impl.h"

namespace qelcutdisp {

PrimStatus ZeroBytes_V0(void* dst, int n) { return ZeroBytesEntry<Vec16>(dst, n, 512 << 10, ListedCacheSize); }
PrimStatus CopyBuffer32_V0(const void* src, void* dst, int n) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, 512 << 10, ListedCacheSize);
}
// The spare set copies 16-byte blocks after aligning the destination, never bypassing.
PrimStatus CopyBuffer32_VX(const void* src, void* dst, int n) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, kNoBypass, nullptr);
}

}  // namespace qelcutdisp
