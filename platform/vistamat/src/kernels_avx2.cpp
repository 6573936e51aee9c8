// The kernels compiled for AVX2 processors.
#include "kernels.h"

#define VM_KERNEL_NS avx2
#define VM_KERNEL_NAME "avx2"
#include "kernels.inl"

namespace vistamat {

const KernelSet* Avx2Kernels() {
    // The compiler's check covers the operating system's support (XSAVE state) too.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &avx2::kSet : nullptr;
}

}  // namespace vistamat
