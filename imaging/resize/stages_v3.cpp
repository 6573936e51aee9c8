// Resize stages of variant 3.
#include "resize/stages_impl.h"

QEL_DEFINE_RESIZE_STAGES(V3, kKernelSetV3, AllocBuffer32, AllocBuffer16, FreeBuffer)
