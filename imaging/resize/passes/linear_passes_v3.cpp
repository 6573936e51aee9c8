// Linear passes of kernel set 3 (AVX encoding); its three-channel 16-bit
// unsigned row is set 0's pass.
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

QEL_DEFINE_LINEAR_VECTOR_PASSES(V3, IsaAvx)
QEL_DEFINE_LINEAR_F32_ROW3(V3)
QEL_DEFINE_LINEAR_F32_ROW4(V3)
