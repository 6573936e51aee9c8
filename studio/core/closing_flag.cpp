#include "closing_flag.h"

#include <windows.h>

#include <atomic>

namespace {

// Sequentially consistent on purpose: a delivery counts itself before it
// reads the flag, and SetProgramClosing sets the flag before it reads the
// count, so one of the two always sees the other.
std::atomic<bool> g_closing{false};
std::atomic<int> g_deliveries{0};
thread_local int t_deliveries = 0;

}  // namespace

bool IsProgramClosing() { return g_closing.load(); }

void SetProgramClosing() {
    g_closing.store(true);
    while (g_deliveries.load() > t_deliveries) Sleep(1);
}

FrameDeliveryScope::FrameDeliveryScope() {
    g_deliveries.fetch_add(1);
    ++t_deliveries;
    admitted_ = !g_closing.load();
}

FrameDeliveryScope::~FrameDeliveryScope() {
    --t_deliveries;
    g_deliveries.fetch_sub(1);
}
