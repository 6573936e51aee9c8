// Zero and copy kernels of variant 1.
#include "core/bulk_memory_impl.h"

QEL_DEFINE_BULK_MEMORY_ENTRIES(V1, Vec16, 512 << 10, 128 << 10, ListedCacheSize)

