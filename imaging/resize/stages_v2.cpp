// Resize stages of variant 2.
#include "resize/stages_impl.h"

QEL_DEFINE_RESIZE_STAGES(V2, kKernelSetV2, AllocBuffer32, AllocBuffer16, FreeBuffer)
