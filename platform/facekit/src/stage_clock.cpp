/*
 * Adds up the time spent in each stage, read from the performance counter, in a table the caller
 * owns. SetStageTimes keeps only the pointer, so the table must outlive its use or be replaced by
 * null first.
 */
#include "stage_clock.h"

#include <windows.h>

namespace facekit {

namespace {

StageTimes* g_times = nullptr;

long long Ticks() {
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return c.QuadPart;
}

double TicksPerMs() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1000.0;
    }();
    return perMs;
}

}  // namespace

const char* StageTimes::Name(Stage s) {
    static const char* const names[] = {"search slice", " of it level build", " of it tile HOG", "re-check", "lost-face search", "predictor", "masks",
                                        "skin retouch", "eyes and teeth", "warps", "colour filter", "prop"};
    return names[int(s)];
}

void SetStageTimes(StageTimes* times) { g_times = times; }

StageTimer::StageTimer(Stage stage) : stage_(stage) {
    if (g_times != nullptr) start_ = Ticks();
}

// Clearing start_ makes the destructor add nothing after an early Stop. A timer built while no
// table was set stays at 0 and is skipped too.
void StageTimer::Stop() {
    if (g_times != nullptr && start_ != 0) g_times->ms[int(stage_)] += double(Ticks() - start_) / TicksPerMs();
    start_ = 0;
}

}  // namespace facekit
