// Zero and copy kernels of variant 2.
#include "core/bulk_memory_impl.h"

QEL_DEFINE_BULK_MEMORY_ENTRIES(V2, Vec16, 512 << 10, 1 << 20, ListedCacheSize)

