#include "processor_check.h"

#include <windows.h>

namespace facekit {

bool ProcessorReady() {
    char refuse[2] = {};
    if (::GetEnvironmentVariableA("FACEKIT_REFUSE_PROCESSOR", refuse, sizeof refuse) > 0) return false;
    // libgcc's check also asks the system whether it saves the 32-byte registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

}  // namespace facekit
