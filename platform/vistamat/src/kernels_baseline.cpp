// The kernels for every x86-64 processor (SSE2), and the choice of the best set.
#include "kernels.h"

#define VM_KERNEL_NS baseline
#define VM_KERNEL_NAME "sse2"
#include "kernels.inl"

namespace vistamat {

const KernelSet& BaselineKernels() { return baseline::kSet; }

const KernelSet& Kernels() {
    static const KernelSet& chosen = Avx2Kernels() ? *Avx2Kernels() : BaselineKernels();
    return chosen;
}

}  // namespace vistamat
