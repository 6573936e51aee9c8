// Zero and copy kernels of variant 1.
#include "core/bulk_memory_impl.h"

namespace qelcutdisp {

PrimStatus ZeroBytes_V1(void* dst, int n) { return ZeroBytesWith_V1(dst, n, ListedCacheSize); }
PrimStatus ZeroBytesWith_V1(void* dst, int n, CacheSizeQuery cacheSize) {
    return ZeroBytesEntry<Vec16>(dst, n, 512 << 10, cacheSize);
}
PrimStatus CopyBuffer32_V1(const void* src, void* dst, int n) { return CopyBuffer32With_V1(src, dst, n, ListedCacheSize); }
PrimStatus CopyBuffer32With_V1(const void* src, void* dst, int n, CacheSizeQuery cacheSize) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, 128 << 10, cacheSize);
}

}  // namespace qelcutdisp
