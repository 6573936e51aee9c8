// Zero and copy kernels of variant 2.
#include "core/bulk_memory_impl.h"

namespace qelcutdisp {

PrimStatus ZeroBytes_V2(void* dst, int n) { return ZeroBytesEntry<Vec16>(dst, n, 512 << 10, ListedCacheSize); }
PrimStatus CopyBuffer32_V2(const void* src, void* dst, int n) {
    return CopyBuffer32Entry<Vec16>(src, dst, n, 1 << 20, ListedCacheSize);
}

}  // namespace qelcutdisp
