// Benchmarks of the resize drivers, registered beside the exports'.
#pragma once

void RegisterResizeBenchmarks();
