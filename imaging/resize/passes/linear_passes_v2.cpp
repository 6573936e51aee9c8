// Linear passes of kernel set 2 (SSE4.1); its three-channel 16-bit unsigned and
// three- and four-channel float rows are the passes of sets 0 and VX.
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

QEL_DEFINE_LINEAR_VECTOR_PASSES(V2, IsaSse41)
