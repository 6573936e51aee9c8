// Resize stages of variant 0.
#include "resize/stages_impl.h"

QEL_DEFINE_RESIZE_STAGES(V0, kKernelSetV0, AllocBuffer32, AllocBuffer16, FreeBuffer)
