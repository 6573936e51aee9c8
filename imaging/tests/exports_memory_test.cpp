// Exports under a short heap: a temporary picture or a resize table that cannot
// be had leaves the caller's picture as it was, and nothing is thrown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "core/aligned_buffer.h"
#include "qelcutdisp.h"
#include "test_buffers.h"

using qelcutdisp::g_heapHooks;
using qelcutdisp::HeapHooks;

namespace {

int g_allocations = 0, g_failAt = 0;

void* FailingAllocate(std::size_t n) { return ++g_allocations == g_failAt ? nullptr : std::malloc(n); }
void* FailingAllocateZeroed(std::size_t n, std::size_t size) {
    return ++g_allocations == g_failAt ? nullptr : std::calloc(n, size);
}

class ShortHeap : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_heapHooks;
        g_heapHooks.allocate = FailingAllocate;
        g_heapHooks.allocateZeroed = FailingAllocateZeroed;
    }
    void TearDown() override { g_heapHooks = saved_; }
    HeapHooks saved_;
};

}  // namespace

TEST_F(ShortHeap, EveryAllocatingExportLeavesThePictureUnchanged) {
    std::mt19937 rng(99);
    const int w = 40, h = 24;
    const auto background = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng);
    const auto frames = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3 * 7), rng);
    const auto person = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 4), rng);
    const std::vector<std::function<void(unsigned char*)>> effects = {
        [&](unsigned char* p) { SetBinaryImage(p, w, h); },
        [&](unsigned char* p) { SetRepeatResize(p, w, h, 1.5); },
        [&](unsigned char* p) { SetGrayBack(p, background.data(), w, h); },
        [&](unsigned char* p) { SetMulScreen(p, w, h, 4); },
        [&](unsigned char* p) { SetGhostImage(p, frames.data(), w, h, 7); },
        [&](unsigned char* p) { LiveSoulOut(p, person.data(), w, h, 1.5, 255); },
    };
    for (std::size_t e = 0; e < effects.size(); ++e) {
        // The first allocation is the export's temporary picture, the next ones
        // the resize's tables and row buffers.
        for (g_failAt = 1; g_failAt <= 7; ++g_failAt) {
            g_allocations = 0;
            auto image = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng);
            const auto before = image;
            effects[e](image.data());
            if (g_allocations >= g_failAt) {
                EXPECT_EQ(image, before) << "effect " << e << " failing allocation " << g_failAt;
            }
        }
    }
}
