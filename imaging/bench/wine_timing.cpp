// Times the exports of the Windows library (qelcutdisp.dll) as a Windows
// program calls them: under Wine here, which is what the studio's users get.
// imaging_bench runs it and prints its figures beside the host's. Output: one
// line "export <name>/<size> <milliseconds per call>" per export and size.
#include <windows.h>

#include <cstdio>

#include "export_calls.h"

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds per call: the fastest of a few timed runs (the least disturbed
// by other work on the machine), after calls that warm the caches up.
double MsPerCall(const imaging_bench::ExportCall& call, imaging_bench::Pictures& p) {
    constexpr int kRepetitions = 3;
    constexpr double kRunSeconds = 0.3;
    for (int i = 0; i < 2; ++i) call.run(p);
    double best = 1e30;
    for (int r = 0; r < kRepetitions; ++r) {
        int calls = 0;
        const double start = Now();
        double elapsed = 0;
        while (calls < 5 || elapsed < kRunSeconds) {
            call.run(p);
            ++calls;
            elapsed = Now() - start;
        }
        if (elapsed / calls < best) best = elapsed / calls;
    }
    return best * 1000.0;
}

}  // namespace

int main() {
    for (const imaging_bench::Frame f : imaging_bench::kFrames) {
        imaging_bench::Pictures pictures(f);
        for (const imaging_bench::ExportCall& call : imaging_bench::ExportCalls()) {
            std::printf("export %s/%s %.4f\n", call.name, f.Name().c_str(), MsPerCall(call, pictures));
            std::fflush(stdout);
        }
    }
    exitdll();
    return 0;
}
