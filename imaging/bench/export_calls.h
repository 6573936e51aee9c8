// The exports as the benchmarks call them, at the studio's frame sizes: one
// table for the host benchmark and for the timing program that runs the
// Windows library under Wine, so both figures are of the same work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qelcutdisp.h"

namespace imaging_bench {

using Bytes = std::vector<std::uint8_t>;

// Width and height in pixels; the two sizes are portrait and landscape with the same 2073600
// pixels, so their timings differ by shape and not by amount of data.
struct Frame {
    int w, h;
    std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
const Frame kFrames[] = {{1080, 1920}, {1920, 1080}};
constexpr double kZoom = 1.3;
constexpr int kGhostFrames = 7;

// The standard fixes the output of mt19937 for a given seed, so the host build and the Windows
// build work on the same bytes.
inline Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// Pictures of one frame size, made once.
struct Pictures {
    // Bytes per pixel: rgba, overlay, person, out4 and work4 have 4; rgb, background and out3 have
    // 3; yuv has 2 and yuv420 has 1.5. Each random buffer has its own seed, so no two hold the
    // same data.
    Frame f;
    Bytes rgba, rgb, overlay, person, background, frames, yuv, yuv420, out3, out4, work4;
    explicit Pictures(Frame frame) : f(frame) {
        const std::size_t n = static_cast<std::size_t>(f.w) * f.h;
        rgba = RandomBytes(n * 4, 1), rgb = RandomBytes(n * 3, 2), overlay = RandomBytes(n * 4, 3);
        person = RandomBytes(n * 4, 4), background = RandomBytes(n * 3, 5);
        frames = RandomBytes(n * 3 * kGhostFrames, 6);
        yuv = RandomBytes(n * 2, 7), yuv420 = RandomBytes(n * 3 / 2, 8);
        out3.resize(n * 3), out4.resize(n * 4), work4.resize(n * 4);
    }
    // The centre rectangle that the zoom shows.
    int CropX() const { return static_cast<int>((f.w - f.w / kZoom) * 0.5); }
    // Cut to whole pixels: for 1080 x 1920 at zoom 1.3 the rectangle starts at (124, 221) and
    // measures 830 x 1476.
    int CropY() const { return static_cast<int>((f.h - f.h / kZoom) * 0.5); }
    int CropW() const { return static_cast<int>(f.w / kZoom); }
    int CropH() const { return static_cast<int>(f.h / kZoom); }
};

// The lambdas capture nothing, so they convert to plain function pointers, and the call gets its
// data through Pictures alone.
struct ExportCall {
    const char* name;
    void (*run)(Pictures& p);
};

// Every export but exitdll (SetMulScreen in both of its modes).
inline const std::vector<ExportCall>& ExportCalls() {
    // Built on the first call and kept, so the reference stays valid. The entries share buffers:
    // RGBToYUV422 overwrites the random yuv that YUV422ToRGB reads, and SetBright works in place
    // on whatever an earlier call left in out3. The order of the calls therefore decides what data
    // a later one sees.
    static const std::vector<ExportCall> calls = {
        {"RGBToRGBA", [](Pictures& p) { RGBToRGBA(p.rgb.data(), p.out4.data(), p.f.w, p.f.h); }},
        {"RGBAToRGB", [](Pictures& p) { RGBAToRGB(p.rgba.data(), p.out3.data(), p.f.w, p.f.h); }},
        {"CopySoulbuf", [](Pictures& p) { CopySoulbuf(p.rgb.data(), p.out4.data(), p.f.w, p.f.h); }},
        {"RGBToYUV422", [](Pictures& p) { RGBToYUV422(p.rgb.data(), p.yuv.data(), p.f.w, p.f.h); }},
        {"YUV422ToRGB", [](Pictures& p) { YUV422ToRGB(p.yuv.data(), p.out3.data(), p.f.w, p.f.h); }},
        {"RGBAToYUV422", [](Pictures& p) { RGBAToYUV422(p.rgba.data(), p.yuv.data(), p.f.w, p.f.h); }},
        {"RGBToYUV420", [](Pictures& p) { RGBToYUV420(p.rgb.data(), p.yuv420.data(), p.f.w, p.f.h); }},
        {"YUV420ToRGB", [](Pictures& p) { YUV420ToRGB(p.yuv420.data(), p.out3.data(), p.f.w, p.f.h); }},
        {"SetBright", [](Pictures& p) { SetBright(p.out3.data(), p.f.w, p.f.h, 3); }},
        {"SetBinaryImage", [](Pictures& p) { SetBinaryImage(p.out3.data(), p.f.w, p.f.h); }},
        {"Resizeimg", [](Pictures& p) { Resizeimg(p.rgb.data(), p.out3.data(), p.f.w, p.f.h, p.f.w / 2, p.f.h / 2); }},
        {"SetRepeatResize", [](Pictures& p) { SetRepeatResize(p.rgb.data(), p.f.w, p.f.h, kZoom); }},
        {"SetGrayBack", [](Pictures& p) { SetGrayBack(p.out3.data(), p.background.data(), p.f.w, p.f.h); }},
        {"SetMulScreen3", [](Pictures& p) { SetMulScreen(p.out3.data(), p.f.w, p.f.h, 3); }},
        {"SetMulScreen4", [](Pictures& p) { SetMulScreen(p.out3.data(), p.f.w, p.f.h, 4); }},
        {"SetGhostImage", [](Pictures& p) { SetGhostImage(p.out3.data(), p.frames.data(), p.f.w, p.f.h, kGhostFrames); }},
        {"AddCZ", [](Pictures& p) { AddCZ(p.overlay.data(), 0, 0, p.f.w, p.f.h, p.rgb.data(), p.f.w); }},
        {"LiveSoulOut", [](Pictures& p) { LiveSoulOut(p.rgb.data(), p.person.data(), p.f.w, p.f.h, kZoom, 255); }},
    };
    return calls;
}

}  // namespace imaging_bench
