// Zero and copy kernels of variant 2.
#include "core/bulk_memory_impl.h"

namespace qelcutdisp {

PrimStatus ZeroBytes_V2(void* dst, int n) { return ZeroBytesWith_V2(dst, n, ListedCacheSize); }
PrimStatus ZeroBytesWith_V2(void* dst, int n, CacheSizeQuery cacheSize) {
    return ZeroBytesEntry<Vec16>(dst, n, 512 << 10, cacheSize);
}
PrimStatus CopyBuffer32_V2(const void* src, void* dst, int n) { return CopyBuffer32With_V2(src, dst, n, ListedCacheSize); }
PrimStatus CopyBuffer32With_V2(const void* src, void* dst, int n, CacheSizeQuery cacheSize) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, 1 << 20, cacheSize);
}

}  // namespace qelcutdisp
