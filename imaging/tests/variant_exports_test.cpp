// The processor choice: which dispatch slot the library runs, and the proof it
// rests on, that the 18 exports give variant 0's bytes in every slot.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exports/blend_overlay.h"
#include "primitives/primitives.h"
#include "primitives/variant_choice.h"
#include "qelcutdisp.h"
#include "resize/passes/linear_passes.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;
using Bytes = std::vector<std::uint8_t>;

TEST(VariantChoice, FastestRunnableSlotUnlessTheSettingNamesOne) {
    struct Case {
        const char* setting;
        int ssse3, sse41, avx, slot;
    };
    const Case cases[] = {
        {nullptr, 1, 1, 1, 0}, {nullptr, 0, 0, 0, 0}, {"0", 1, 1, 1, 0}, {"1", 1, 1, 1, 1}, {"3", 1, 1, 1, 3},
        {"5", 1, 1, 1, 5},     {"4", 1, 1, 0, 4},     {"4", 1, 0, 0, 0}, {"5", 1, 1, 0, 0}, {"2", 0, 0, 0, 0},
        {"6", 1, 1, 1, 0},     {"-1", 1, 1, 1, 0},    {"", 1, 1, 1, 0},  {"44", 1, 1, 1, 0}, {"x", 1, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseCpuVariantIndex(c.setting, c.ssse3, c.sse41, c.avx), c.slot)
            << (c.setting ? c.setting : "(unset)") << " " << c.ssse3 << c.sse41 << c.avx;
}

// The kernels with 32-byte registers run where the processor has AVX2 unless the
// setting is "0"; every choice of them follows CpuWideKernels at each call.
TEST(VariantChoice, WideKernelsFollowTheSettingAtEachCall) {
    EXPECT_EQ(ChooseWideKernels(nullptr, 1), 1);
    EXPECT_EQ(ChooseWideKernels(nullptr, 0), 0);
    EXPECT_EQ(ChooseWideKernels("0", 1), 0);
    EXPECT_EQ(ChooseWideKernels("1", 0), 0);
    EXPECT_EQ(ChooseWideKernels("1", 1), 1);
    EXPECT_EQ(ChooseWideKernels("00", 1), 1);
    const int saved = CpuWideKernels;
    CpuWideKernels = 0;
    EXPECT_EQ(BlendOverlayRowKernel(), &BlendOverlayRow_Sse2);
    EXPECT_EQ(WideBoundedColumnU8(), nullptr);
    EXPECT_EQ(WideRowPairU8(4), nullptr);
    if (imaging_test::RunsAvx2()) {
        CpuWideKernels = 1;
        EXPECT_EQ(BlendOverlayRowKernel(), &BlendOverlayRow_Avx2);
        EXPECT_EQ(WideBoundedColumnU8(), &ResizeLinearColumnU8BoundedAvx2);
        EXPECT_EQ(WideRowPairU8(4), &ResizeLinearRowPair4ChU8ConvexAvx2);
    }
    CpuWideKernels = saved;
}

// Every export on random pictures (sizes that span several strips, odd and
// aligned widths) in every slot, byte for byte against slot 0: only slots
// whose exports all match may be chosen by default.
TEST(VariantChoice, EveryExportGivesVariantZerosBytesInEverySlot) {
    std::mt19937 rng(6102);
    for (const auto& [w, h] : {std::pair<int, int>{301, 123}, {128, 64}}) {
    const Bytes rgb = imaging_test::RandomBytes(w * h * 3, rng), rgba = imaging_test::RandomBytes(w * h * 4, rng);
    const Bytes yuv422 = imaging_test::RandomBytes(w * h * 2 + 2, rng), yuv420 = imaging_test::RandomBytes(w * h * 2, rng);
    const Bytes frames = imaging_test::RandomBytes(w * h * 3 * 7, rng), overlay = imaging_test::RandomBytes(61 * 37 * 4, rng);
    // Each export's output for the current slot.
    const std::vector<std::pair<std::string, std::function<Bytes()>>> exports = {
        {"RGBToRGBA", [&] { Bytes d(w * h * 4); RGBToRGBA(rgb.data(), d.data(), w, h); return d; }},
        {"RGBAToRGB", [&] { Bytes d(w * h * 3); RGBAToRGB(rgba.data(), d.data(), w, h); return d; }},
        {"CopySoulbuf", [&] { Bytes d(w * h * 4); CopySoulbuf(rgba.data(), d.data(), w, h); return d; }},
        {"RGBToYUV422", [&] { Bytes d(w * h * 2 + 2); RGBToYUV422(rgb.data(), d.data(), w, h); return d; }},
        {"YUV422ToRGB", [&] { Bytes d(w * h * 3); YUV422ToRGB(yuv422.data(), d.data(), w, h); return d; }},
        {"RGBAToYUV422", [&] { Bytes d(w * h * 2 + 2); RGBAToYUV422(rgba.data(), d.data(), w, h); return d; }},
        {"RGBToYUV420", [&] { Bytes d(w * h * 2); RGBToYUV420(rgb.data(), d.data(), w, h); return d; }},
        {"YUV420ToRGB", [&] { Bytes d(w * h * 3); YUV420ToRGB(yuv420.data(), d.data(), w, h); return d; }},
        {"SetBright", [&] { Bytes d = rgb; SetBright(d.data(), w, h, 37); return d; }},
        {"SetBinaryImage", [&] { Bytes d = rgb; SetBinaryImage(d.data(), w, h); return d; }},
        {"Resizeimg", [&] {
             Bytes d(517 * 211 * 3 + 97 * 41 * 3);
             Resizeimg(rgb.data(), d.data(), w, h, 517, 211);
             Resizeimg(rgb.data(), d.data() + 517 * 211 * 3, w, h, 97, 41);
             return d;
         }},
        {"SetRepeatResize", [&] { Bytes d = rgb; SetRepeatResize(d.data(), w, h, 1.37); return d; }},
        {"SetGrayBack", [&] { Bytes d = rgb; SetGrayBack(d.data(), frames.data(), w, h); return d; }},
        {"SetMulScreen", [&] {
             Bytes d = rgb, e = rgb;
             SetMulScreen(d.data(), w, h, 4);
             SetMulScreen(e.data(), w, h, 3);
             d.insert(d.end(), e.begin(), e.end());
             return d;
         }},
        {"SetGhostImage", [&] { Bytes d = rgb; SetGhostImage(d.data(), frames.data(), w, h, 7); return d; }},
        {"AddCZ", [&] { Bytes d = rgb; AddCZ(overlay.data(), 17, 9, 61, 37, d.data(), w); return d; }},
        // Limits whose caps keep part of the person's alpha, so that pixels change.
        {"LiveSoulOut", [&] {
             Bytes d = rgb, e = rgb;
             LiveSoulOut(d.data(), rgba.data(), w, h, 1.6, 200.0);
             LiveSoulOut(e.data(), rgba.data(), w, h, 1.0, 255.0);
             d.insert(d.end(), e.begin(), e.end());
             return d;
         }},
        {"exitdll", [&] { exitdll(); Bytes d = rgb; SetBright(d.data(), w, h, -12); return d; }},
    };
    // The one known difference: variants 1 to 3 (slots 2-5) decode 4:2:0
    // pictures of aligned rows with their own kernel.
    auto differs = [](const std::string& name, int slot, int w) { return name == "YUV420ToRGB" && slot >= 2 && w % 16 == 0; };
    auto changesPicture = [](const std::string& name) {
        for (const char* effect : {"SetBright", "SetBinaryImage", "SetRepeatResize", "SetGrayBack", "SetMulScreen",
                                   "SetGhostImage", "AddCZ", "LiveSoulOut", "exitdll"})
            if (name == effect) return true;
        return false;
    };
    const int saved = CpuVariantIndex;
    std::vector<Bytes> first;
    for (int slot = 0; slot < imaging_test::RunnableSlots(); ++slot) {
        CpuVariantIndex = slot;
        for (std::size_t e = 0; e < exports.size(); ++e) {
            const Bytes out = exports[e].second();
            if (slot == 0) {
                first.push_back(out);
                // An effect that left the picture as it was would compare nothing.
                if (changesPicture(exports[e].first)) {
                    EXPECT_NE(Bytes(out.begin(), out.begin() + rgb.size()), rgb) << exports[e].first;
                }
            } else
                EXPECT_EQ(out != first[e], differs(exports[e].first, slot, w))
                    << exports[e].first << " in slot " << slot << " at " << w << "x" << h;
        }
    }
    CpuVariantIndex = saved;
    }
    const int chosen = ChooseCpuVariantIndex(nullptr, 1, 1, 1);
    EXPECT_LT(chosen, 2) << "the default slot must give variant 0's bytes";
}
