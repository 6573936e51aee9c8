// The resize driver of every variant at the studio's frame sizes, 3 and 4
// channels, each interpolation, against libyuv's scalers, OpenCV's resize and
// libswscale on the same pixels: the whole frame turned from landscape to
// portrait, the 608 x 1080 centre of a landscape frame to portrait, and a
// portrait frame halved (where the super-sampling driver runs too).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/resize_bench.h"
#include "resize/resize_stages.h"

#if defined(IMAGING_BENCH_LIBYUV)
#include <libyuv/scale_argb.h>
#include <libyuv/scale_rgb.h>
#endif
#if defined(IMAGING_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(IMAGING_BENCH_SWSCALE)
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace {

using namespace qelcutdisp;

// A source region of a source frame and the destination it is resized to.
struct Work {
    // Part of the benchmark's name and of the key under which PlanesOf keeps the buffers, so it
    // must be unique among the works.
    const char* name;
    int srcWidth, srcHeight;
    // In source pixels; it must lie within the source frame, since Region does no bounds check.
    RoiRect rect;
    int dstWidth, dstHeight;
};
// The crop starts at x = (1920 - 608) / 2 = 656 and ends before 1264. It is scaled by 1080 / 608,
// about 1.776, across and 1920 / 1080, about 1.778, down, so it nearly keeps its proportions; the
// first work shrinks the width to 0.5625 and stretches the height by 1.778.
const Work kWorks[] = {
    {"1920x1080-1080x1920", 1920, 1080, {0, 0, 1920, 1080}, 1080, 1920},
    {"crop608x1080-1080x1920", 1920, 1080, {(1920 - 608) / 2, 0, 608, 1080}, 1080, 1920},
    {"1080x1920-540x960", 1080, 1920, {0, 0, 1080, 1920}, 540, 960},
};

struct Method {
    const char* name;
    int interpolation;
};
// A method added here also needs an entry in the OpenCV and libswscale filter maps of
// RegisterPeers, whose lookups throw on a missing key.
const Method kMethods[] = {{"Nearest", kInterNearest},
                           {"Linear", kInterLinear},
                           {"Cubic", kInterCubic},
                           {"Lanczos", kInterLanczos},
                           {"SuperSample", kInterSuperSample}};

// Source and destination of one work and channel count, made once.
struct Planes {
    // src is filled once and then only read; dst is overwritten by each implementation in turn.
    std::vector<std::uint8_t> src, dst;
    // Bytes per row without padding: 1920 pixels of 3 channels give 5760.
    int srcStep, dstStep;
    Planes(const Work& w, int channels)
        : src(static_cast<std::size_t>(w.srcWidth) * w.srcHeight * channels),
          dst(static_cast<std::size_t>(w.dstWidth) * w.dstHeight * channels),
          srcStep(w.srcWidth * channels),
          dstStep(w.dstWidth * channels) {
        std::mt19937 rng(11);
        for (auto& x : src) x = static_cast<std::uint8_t>(rng());
    }
    // Address of the rectangle's first pixel, for peers that take a pointer to the region and the
    // full frame's step. For the crop with 3 channels it is 656 * 3 = 1968 bytes in. Our drivers
    // get the whole frame and the rectangle instead.
    const std::uint8_t* Region(const Work& w, int channels) const {
        return src.data() + static_cast<std::size_t>(w.rect.y) * srcStep + static_cast<std::size_t>(w.rect.x) * channels;
    }
};

Planes& PlanesOf(const Work& w, int channels) {
    static std::map<std::string, Planes*> cache;
    // The channel count belongs to the key because the same work needs buffers of another size for
    // 3 and for 4 channels.
    Planes*& p = cache[std::string(w.name) + std::to_string(channels)];
    if (!p) p = new Planes(w, channels);
    return *p;
}

// The closure keeps a reference to w, which must therefore be an element of kWorks or something
// that lives as long; channels and fn are copied, and m is used only to build the name, such as
// "ResizeLinear3Ch/1080x1920-540x960/OpenCV".
template <class Fn>
void Register(const Work& w, int channels, const Method& m, const std::string& impl, Fn fn) {
    const std::string name = std::string("Resize") + m.name + std::to_string(channels) + "Ch/" + w.name + "/" + impl;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&w, channels, fn](benchmark::State& state) {
                                     // Buffers are made and filled here, outside the timed loop.
                                     Planes& p = PlanesOf(w, channels);
                                     for (auto _ : state) {
                                         fn(p);
                                         benchmark::ClobberMemory();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.1)
        ->MinTime(0.3)
        ->Repetitions(3);
}

using Driver = PrimStatus (*)(const void*, int, int, int, RoiRect*, void*, int, RoiSize, double, double, double,
                              double, int, int, int, int, int, int);
using SuperSampleDriver = PrimStatus (*)(const void*, RoiSize, int, RoiRect*, void*, int, RoiSize, double, double,
                                         int, int, int, int);
// Indexed by variant number, like the super-sampling table after it; RegisterOurs relies on four
// entries in both.
const Driver kDrivers[] = {ResizeDriver_V0, ResizeDriver_V1, ResizeDriver_V2, ResizeDriver_V3};
const SuperSampleDriver kSuperSampleDrivers[] = {ResizeSuperSampleDriver_V0, ResizeSuperSampleDriver_V1,
                                                 ResizeSuperSampleDriver_V2, ResizeSuperSampleDriver_V3};

// Registers one benchmark per variant, choosing between two driver types: super-sampling has its
// own signature, without the interpolation argument.
void RegisterOurs(const Work& w, int channels, const Method& m) {
    // Destination over region, so a factor below 1 shrinks; it is taken from the rectangle, not
    // from the whole frame.
    const double xFactor = static_cast<double>(w.dstWidth) / w.rect.width;
    const double yFactor = static_cast<double>(w.dstHeight) / w.rect.height;
    for (int v = 0; v < 4; ++v) {
        const std::string impl = "qelcutdisp-V" + std::to_string(v);
        if (m.interpolation == kInterSuperSample) {
            const SuperSampleDriver driver = kSuperSampleDrivers[v];
            Register(w, channels, m, impl, [&w, channels, xFactor, yFactor, driver](Planes& p) {
                // The driver takes a pointer to a mutable rectangle, so each pass hands it a fresh
                // copy and the constant table stays as it is.
                RoiRect rect = w.rect;
                // A driver that returns an error early would otherwise be timed as a very fast
                // resize; the abort ends the whole run rather than report such a figure.
                if (driver(p.src.data(), RoiSize{w.srcWidth, w.srcHeight}, p.srcStep, &rect, p.dst.data(), p.dstStep,
                           RoiSize{w.dstWidth, w.dstHeight}, xFactor, yFactor, channels, channels, kResize8u,
                           0) != kStsOk)
                    std::abort();
            });
        } else {
            const Driver driver = kDrivers[v];
            const int interpolation = m.interpolation;
            Register(w, channels, m, impl, [&w, channels, xFactor, yFactor, driver, interpolation](Planes& p) {
                RoiRect rect = w.rect;
                // Receives the start of the frame, the frame's size and the rectangle, not a
                // pointer to the region.
                if (driver(p.src.data(), w.srcWidth, w.srcHeight, p.srcStep, &rect, p.dst.data(), p.dstStep,
                           RoiSize{w.dstWidth, w.dstHeight}, xFactor, yFactor, 0, 0, channels, channels, kResize8u,
                           0, interpolation, 1) != kStsOk)
                    std::abort();
            });
        }
    }
}

// Without the peers (the test build) there is nothing to register.
void RegisterPeers([[maybe_unused]] const Work& w, [[maybe_unused]] int channels, [[maybe_unused]] const Method& m) {
#if defined(IMAGING_BENCH_LIBYUV)
    // libyuv has no cubic or Lanczos filter; box is its area average.
    const std::map<int, libyuv::FilterMode> yuvFilters = {{kInterNearest, libyuv::kFilterNone},
                                                          {kInterLinear, libyuv::kFilterBilinear},
                                                          {kInterSuperSample, libyuv::kFilterBox}};
    // Methods missing from the map simply get no libyuv benchmark.
    if (const auto f = yuvFilters.find(m.interpolation); f != yuvFilters.end()) {
        const libyuv::FilterMode filter = f->second;
        Register(w, channels, m, "libyuv", [&w, channels, filter](Planes& p) {
            // Whatever is not 4 channels is taken as 3, which holds for the counts registered
            // below.
            if (channels == 4)
                libyuv::ARGBScale(p.Region(w, 4), p.srcStep, w.rect.width, w.rect.height, p.dst.data(), p.dstStep,
                                  w.dstWidth, w.dstHeight, filter);
            else
                libyuv::RGBScale(p.Region(w, 3), p.srcStep, w.rect.width, w.rect.height, p.dst.data(), p.dstStep,
                                 w.dstWidth, w.dstHeight, filter);
        });
    }
#endif
#if defined(IMAGING_BENCH_OPENCV)
    // OpenCV's Lanczos takes 8 taps where ours takes 6.
    const std::map<int, int> cvFilters = {{kInterNearest, cv::INTER_NEAREST},
                                          {kInterLinear, cv::INTER_LINEAR},
                                          {kInterCubic, cv::INTER_CUBIC},
                                          {kInterLanczos, cv::INTER_LANCZOS4},
                                          {kInterSuperSample, cv::INTER_AREA}};
    // Throws for a method without an entry, unlike the libyuv lookup, which skips it.
    const int cvFilter = cvFilters.at(m.interpolation);
    Register(w, channels, m, "OpenCV", [&w, channels, cvFilter](Planes& p) {
        // A header over the full source frame; the rectangle is cut out of it as a view in the
        // resize call.
        cv::Mat src(w.srcHeight, w.srcWidth, CV_8UC(channels), p.src.data(), p.srcStep);
        cv::Mat dst(w.dstHeight, w.dstWidth, CV_8UC(channels), p.dst.data(), p.dstStep);
        // dst already has the requested size and type, so the result goes into the shared buffer
        // without an allocation.
        cv::resize(src(cv::Rect(w.rect.x, w.rect.y, w.rect.width, w.rect.height)), dst, dst.size(), 0, 0, cvFilter);
    });
#endif
#if defined(IMAGING_BENCH_SWSCALE)
    const std::map<int, int> swsFilters = {{kInterNearest, SWS_POINT},
                                           {kInterLinear, SWS_BILINEAR},
                                           {kInterCubic, SWS_BICUBIC},
                                           {kInterLanczos, SWS_LANCZOS},
                                           {kInterSuperSample, SWS_AREA}};
    const AVPixelFormat format = channels == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    // Made at registration, once per work, channel count and method, so its setup falls outside
    // every timing. The closure holds the pointer, so the context must stay alive until the
    // benchmarks have run.
    SwsContext* context = sws_getContext(w.rect.width, w.rect.height, format, w.dstWidth, w.dstHeight, format,
                                         swsFilters.at(m.interpolation), nullptr, nullptr, nullptr);
    // Leaves out this peer when libswscale refuses the combination. As it returns from the
    // function, a peer added below this block would be skipped as well.
    if (!context) return;
    Register(w, channels, m, "libswscale", [&w, channels, context](Planes& p) {
        const std::uint8_t* src[1] = {p.Region(w, channels)};
        const int srcStride[1] = {p.srcStep}, dstStride[1] = {p.dstStep};
        std::uint8_t* dst[1] = {p.dst.data()};
        // The context knows only the region, so the slice begins at row 0 and has the rectangle's
        // height.
        sws_scale(context, src, srcStride, 0, w.rect.height, dst, dstStride);
    });
#endif
}

}  // namespace

// Super-sampling passes the size test for the halved frame only: the first work grows in height
// and the crop in both directions. That leaves 4 + 4 + 5 = 13 combinations per channel count, 26
// in all, and 104 benchmarks of our four variants.
void RegisterResizeBenchmarks() {
    for (const Work& w : kWorks)
        for (const int channels : {3, 4})
            for (const Method& m : kMethods) {
                // The super-sampling driver only shrinks.
                if (m.interpolation == kInterSuperSample && (w.dstWidth > w.rect.width || w.dstHeight > w.rect.height))
                    continue;
                // The references passed on are to elements of the static tables, so the closures
                // stay valid after this function returns.
                RegisterOurs(w, channels, m);
                RegisterPeers(w, channels, m);
            }
}
