#include "primitives/variant_choice.h"

#include "core/cpu_info.h"

namespace qelcutdisp {

namespace {

// Slots 0-1 run variant 0, 2-3 variant 1 (SSSE3), 4 variant 2 (SSE4.1), 5
// variant 3 (AVX).
bool SlotRuns(int slot, int hasSsse3, int hasSse41, int hasAvx) {
    if (slot <= 1) return true;
    if (slot <= 3) return hasSsse3 != 0;
    if (slot == 4) return hasSsse3 && hasSse41;
    return hasSsse3 && hasSse41 && hasAvx;
}

// Fastest first, only those whose exports equal variant 0's bit for bit (the
// cross-slot comparison holds them to that). Variants 1 to 3 decode 4:2:0
// pictures of aligned rows with their own kernel, whose bytes differ from
// variant 0's, so variant 0 is the one that qualifies.
constexpr int kEqualSlotsFastestFirst[] = {0};

}  // namespace

int ChooseCpuVariantIndex(const char* override, int hasSsse3, int hasSse41, int hasAvx) {
    if (override && override[0] >= '0' && override[0] <= '5' && override[1] == '\0') {
        const int slot = override[0] - '0';
        if (SlotRuns(slot, hasSsse3, hasSse41, hasAvx)) return slot;
    }
    for (int slot : kEqualSlotsFastestFirst)
        if (SlotRuns(slot, hasSsse3, hasSse41, hasAvx)) return slot;
    return 0;
}

int CpuVariantIndexAtLoad() {
    return ChooseCpuVariantIndex(VariantSetting(), CpuHasSsse3(), CpuHasSse41(), CpuHasAvx());
}

int ChooseWideKernels(const char* setting, int hasAvx2) {
    if (setting && setting[0] == '0' && setting[1] == '\0') return 0;
    return hasAvx2 != 0 ? 1 : 0;
}

int WideKernelsAtLoad() { return ChooseWideKernels(WideSetting(), CpuHasAvx2()); }

}  // namespace qelcutdisp
