// Linear passes of kernel set 1 (SSSE3: pair sums by horizontal adds).
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

QEL_DEFINE_LINEAR_VECTOR_PASSES(V1, IsaSsse3)
QEL_DEFINE_LINEAR_ROW3_U16(V1)
QEL_DEFINE_LINEAR_F32_ROW3(V1)
QEL_DEFINE_LINEAR_F32_ROW4(V1)
