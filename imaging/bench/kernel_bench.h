// Benchmarks of the primitive table's row kernels, registered beside the exports'.
#pragma once

void RegisterKernelBenchmarks();
