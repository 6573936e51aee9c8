// Linear passes of kernel set 0 (SSE2 and SSE3).
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

QEL_DEFINE_LINEAR_VECTOR_PASSES(V0, IsaSse2)
QEL_DEFINE_LINEAR_ROW3_U16(V0)
QEL_DEFINE_LINEAR_F32_ROW4(V0)
