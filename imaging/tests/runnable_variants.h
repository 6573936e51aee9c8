// Which processor variants the tests may call directly: each variant's kernels
// are built for its own instructions (variant 1 SSSE3, 2 SSE4.1, 3 AVX) and
// cannot run on a processor without them. Tests of every variant stop before
// the first variant this processor cannot run; tests of every dispatch slot
// likewise. QELCUTDISP_TEST_VARIANTS=N (1 to 3) makes the tests treat the
// processor as one that runs the first N variants only, without AVX2: so the
// tests run as an older processor would run them.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "core/cpu_info.h"

namespace imaging_test {

// Asked once: a processor query costs microseconds under a virtual machine,
// and the tests ask in their innermost loops.
inline int RunnableVariants() {
    static const int runnable = [] {
        using namespace qelcutdisp;
        const int own = !CpuHasSsse3() ? 1 : !CpuHasSse41() ? 2 : !CpuHasAvx() ? 3 : 4;
        const char* told = std::getenv("QELCUTDISP_TEST_VARIANTS");
        const int limit = told != nullptr ? std::atoi(told) : 4;
        return limit >= 1 && limit < own ? limit : own;
    }();
    return runnable;
}

inline bool RunsVariant(int v) { return v < RunnableVariants(); }

// The kernel sets this processor runs, in table order V0, V1, V2, V3, VX (VX
// needs only SSE2).
inline const std::vector<int>& RunnableSets() {
    static const std::vector<int> sets = [] {
        std::vector<int> runnable;
        for (int set = 0; set < 5; ++set)
            if (set == 4 || RunsVariant(set)) runnable.push_back(set);
        return runnable;
    }();
    return sets;
}

// The entries of a table in variant order (V0, V1, V2, V3 and, fifth where
// there is one, the SSE2 set VX) that this processor runs.
template <class Fn, std::size_t N>
std::vector<Fn> RunnableOf(const Fn (&table)[N]) {
    static_assert(N == 4 || N == 5, "a table of the four variants, and VX");
    std::vector<Fn> runnable;
    for (std::size_t i = 0; i < N; ++i)
        if (i == 4 || RunsVariant(static_cast<int>(i))) runnable.push_back(table[i]);
    return runnable;
}

// fn when this processor runs variant v, else the variant-0 kernel v0: for
// lists that name single variants' kernels beside others.
template <class Fn>
Fn OrVariant0(int v, Fn fn, Fn v0) {
    return RunsVariant(v) ? fn : v0;
}

// Dispatch slots 0 and 1 lead to variant 0, 2 and 3 to variant 1, 4 to 2, 5 to 3.
inline int RunnableSlots() {
    static const int kSlotsBelowVariant[] = {0, 2, 4, 5, 6};
    return kSlotsBelowVariant[RunnableVariants()];
}

// The kernels with 32-byte registers (AVX2), beside the variants.
inline bool RunsAvx2() { return RunnableVariants() == 4 && qelcutdisp::CpuHasAvx2() != 0; }

}  // namespace imaging_test
