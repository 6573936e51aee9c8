// Resize stages of variant 1, with the variant's own buffer operations.
#include "resize/stages_impl.h"

QEL_DEFINE_RESIZE_STAGES(V1, kKernelSetV1, AllocBuffer32_V1, AllocBuffer16_V1, FreeBuffer_V1)
