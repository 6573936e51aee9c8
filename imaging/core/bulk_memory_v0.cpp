// Zero and copy kernels of variant 0 (and of the spare kernel set).
#include "core/bulk_memory_impl.h"

namespace qelcutdisp {

PrimStatus ZeroBytes_V0(void* dst, int n) { return ZeroBytesWith_V0(dst, n, ListedCacheSize); }
PrimStatus ZeroBytesWith_V0(void* dst, int n, CacheSizeQuery cacheSize) {
    return ZeroBytesEntry<Vec16>(dst, n, 512 << 10, cacheSize);
}
PrimStatus CopyBuffer32_V0(const void* src, void* dst, int n) { return CopyBuffer32With_V0(src, dst, n, ListedCacheSize); }
PrimStatus CopyBuffer32With_V0(const void* src, void* dst, int n, CacheSizeQuery cacheSize) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, 512 << 10, cacheSize);
}
// The spare set copies 16-byte blocks after aligning the destination, never bypassing.
PrimStatus CopyBuffer32_VX(const void* src, void* dst, int n) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, kNoBypass, nullptr);
}

}  // namespace qelcutdisp
