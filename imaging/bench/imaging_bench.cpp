// The library's exports at the studio's frame sizes, and row kernels of the
// primitive table (kernel_bench.cpp), single-threaded, against libyuv, OpenCV,
// libswscale and pixman where they are installed, and the same exports of the
// Windows library timed under Wine (the figures the studio's users get) when
// the Windows build and the Wine runner are there; the run ends with a table of
// time ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/kernel_bench.h"
#include "export_calls.h"
#include "qelcutdisp.h"

#if defined(IMAGING_BENCH_LIBYUV)
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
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
#if defined(IMAGING_BENCH_PIXMAN)
#include <pixman.h>
#endif

namespace {

using imaging_bench::Frame;
using imaging_bench::kFrames;
using imaging_bench::kZoom;
using imaging_bench::Pictures;

// Frame name to its pictures, shared by the benchmarks of one size. The map holds pointers, so a
// reference handed out by Get stays valid when later sizes are inserted.
std::map<std::string, Pictures*>& Cache() {
    static std::map<std::string, Pictures*> cache;
    return cache;
}
// Makes the pictures of a size the first time a benchmark of that size runs; registration alone
// allocates nothing, so sizes left out by a filter cost no memory. The objects are kept until the
// process ends. The benchmarks share them and some write in place, so a buffer such as rgb carries
// over from one benchmark to the next.
Pictures& Get(Frame f) {
    auto& p = Cache()[f.Name()];
    if (!p) p = new Pictures(f);
    return *p;
}

// Names a benchmark "operation/size/implementation". The reporter splits that name at its last
// slash, so implementation names must contain no slash, and a peer lines up with our export only
// when the operation is spelled exactly alike.
template <class Fn>
void Register(const std::string& op, Frame f, const std::string& impl, Fn fn) {
    // f and fn are captured by value because the closure runs long after RegisterAll's loop
    // variables are gone.
    benchmark::RegisterBenchmark((op + "/" + f.Name() + "/" + impl).c_str(),
                                 [f, fn](benchmark::State& state) {
                                     // Fetched before the loop, so making the pictures is not
                                     // timed.
                                     Pictures& p = Get(f);
                                     for (auto _ : state) {
                                         fn(p);
                                         // Makes the compiler treat the written pixels as
                                         // observed, so it can neither drop nor postpone the
                                         // stores of a pass.
                                         benchmark::ClobberMemory();
                                     }
                                 })
        // Timed as the Wine timing program times the Windows library: after a
        // warm-up (a first call also pays for the library's fresh temporaries,
        // which would otherwise be taken as the figure when it exceeds the
        // minimum time), the fastest of a few runs.
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.1)
        ->MinTime(0.3)
        ->Repetitions(3);
}

#if defined(IMAGING_BENCH_PIXMAN)
// Wraps the caller's pixels without copying; the buffer must outlive the image. pixman wants the
// stride in bytes and a multiple of 4, so 3-byte pictures need a width divisible by 4: 1080 gives
// 3240, which fits, while 1366 would give 4098, which does not.
pixman_image_t* PixmanImage(pixman_format_code_t format, int w, int h, std::uint8_t* bits, int bytesPerPixel) {
    return pixman_image_create_bits(format, w, h, reinterpret_cast<std::uint32_t*>(bits), w * bytesPerPixel);
}
// Destination-to-source transform of the zoom about the picture's centre.
void SetZoomTransform(pixman_image_t* src, Frame f) {
    // Built in floating point and converted to pixman's fixed point only at the end, so rounding
    // happens once.
    pixman_f_transform ft;
    pixman_f_transform_init_scale(&ft, 1.0 / kZoom, 1.0 / kZoom);
    // Applied after the scale, so x maps to x / kZoom + w/2 - w/2/kZoom and the centre maps to
    // itself. With a zoom of 2 and a width of 1920, 0 maps to 480, 960 to 960 and 1920 to 1440:
    // the middle half fills the destination.
    pixman_f_transform_translate(&ft, nullptr, f.w * 0.5 - f.w * 0.5 / kZoom, f.h * 0.5 - f.h * 0.5 / kZoom);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    // pixman copies the transform, so the local may go out of scope.
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}
#endif

// Registers our exports and then each installed peer for every frame size. Peers use the export's
// name as their operation, which is what puts them on its line in the ratio table. The lambdas
// capture nothing and take sizes and buffers from the Pictures they are given, so one body serves
// all sizes.
void RegisterAll() {
    for (const Frame f : kFrames) {
        for (const imaging_bench::ExportCall& call : imaging_bench::ExportCalls()) Register(call.name, f, "qelcutdisp", call.run);
#if defined(IMAGING_BENCH_LIBYUV)
        // libyuv's blend takes a premultiplied overlay onto 4-byte pixels and
        // divides by 256; "libyuv-pipeline" does the exports' own work with it:
        // straight alpha over the 3-byte picture in place, through 4-byte copies.
        Register("AddCZ", f, "libyuv-pipeline", [](Pictures& p) {
            const int w = p.f.w, h = p.f.h;
            // The premultiplied copy goes to work4, which leaves the overlay itself unchanged for
            // the next pass and for the other benchmarks.
            libyuv::ARGBAttenuate(p.overlay.data(), w * 4, p.work4.data(), w * 4, w, h);
            // Sets alpha to 255 in the 4-byte copy, so the blend sees an opaque background.
            libyuv::RGB24ToARGB(p.rgb.data(), w * 3, p.out4.data(), w * 4, w, h);
            libyuv::ARGBBlend(p.work4.data(), w * 4, p.out4.data(), w * 4, p.out4.data(), w * 4, w, h);
            // Written back to the picture it was read from, so the next pass blends over this
            // result.
            libyuv::ARGBToRGB24(p.out4.data(), w * 4, p.rgb.data(), w * 3, w, h);
        });
        Register("LiveSoulOut", f, "libyuv-pipeline", [](Pictures& p) {
            const int w = p.f.w, h = p.f.h;
            // Address of the crop's first pixel within the full frame. For a 1920 wide frame and a
            // crop at (160, 90) it is (90 * 1920 + 160) * 4 = 691840 bytes in. The stride passed
            // with it stays that of the full frame, not of the crop.
            const std::uint8_t* crop = p.person.data() + (p.CropY() * w + p.CropX()) * 4;
            libyuv::ARGBScale(crop, w * 4, p.CropW(), p.CropH(), p.work4.data(), w * 4, w, h, libyuv::kFilterBilinear);
            // In place: work4 holds the zoomed person, not the original, so overwriting it loses
            // nothing.
            libyuv::ARGBAttenuate(p.work4.data(), w * 4, p.work4.data(), w * 4, w, h);
            libyuv::RGB24ToARGB(p.rgb.data(), w * 3, p.out4.data(), w * 4, w, h);
            libyuv::ARGBBlend(p.work4.data(), w * 4, p.out4.data(), w * 4, p.out4.data(), w * 4, w, h);
            libyuv::ARGBToRGB24(p.out4.data(), w * 4, p.rgb.data(), w * 3, w, h);
        });
        Register("RGBAToYUV422", f, "libyuv", [](Pictures& p) {
            // libyuv's ARGB is B, G, R, A in memory. The packed 4:2:2 output takes 2 bytes a
            // pixel, hence the w * 2 stride.
            libyuv::ARGBToYUY2(p.rgba.data(), p.f.w * 4, p.yuv.data(), p.f.w * 2, p.f.w, p.f.h);
        });
        Register("RGBAToRGB", f, "libyuv", [](Pictures& p) {
            libyuv::ARGBToRGB24(p.rgba.data(), p.f.w * 4, p.out3.data(), p.f.w * 3, p.f.w, p.f.h);
        });
        Register("AddCZ", f, "libyuv", [](Pictures& p) {  // 4-byte destination
            // Reads the background from rgba and writes to out4, so unlike the pipeline version it
            // meets the same background on each pass.
            libyuv::ARGBBlend(p.overlay.data(), p.f.w * 4, p.rgba.data(), p.f.w * 4, p.out4.data(), p.f.w * 4, p.f.w, p.f.h);
        });
        Register("SetRepeatResize", f, "libyuv", [](Pictures& p) {
            const std::uint8_t* crop = p.rgb.data() + (p.CropY() * p.f.w + p.CropX()) * 3;
            libyuv::RGBScale(crop, p.f.w * 3, p.CropW(), p.CropH(), p.out3.data(), p.f.w * 3, p.f.w, p.f.h,
                             libyuv::kFilterBilinear);
        });
        Register("LiveSoulOut", f, "libyuv", [](Pictures& p) {  // zoom, then blend into a 4-byte picture
            const std::uint8_t* crop = p.person.data() + (p.CropY() * p.f.w + p.CropX()) * 4;
            libyuv::ARGBScale(crop, p.f.w * 4, p.CropW(), p.CropH(), p.out4.data(), p.f.w * 4, p.f.w, p.f.h,
                              libyuv::kFilterBilinear);
            // out4 is both the zoomed overlay and the destination; rgba is only read, so it keeps
            // its content for the benchmarks that convert it.
            libyuv::ARGBBlend(p.out4.data(), p.f.w * 4, p.rgba.data(), p.f.w * 4, p.out4.data(), p.f.w * 4, p.f.w, p.f.h);
        });
#endif
#if defined(IMAGING_BENCH_OPENCV)
        Register("RGBAToRGB", f, "OpenCV", [](Pictures& p) {
            // The matrices are headers over the existing buffers. Rows come before columns, so the
            // height goes first.
            cv::Mat src(p.f.h, p.f.w, CV_8UC4, p.rgba.data()), dst(p.f.h, p.f.w, CV_8UC3, p.out3.data());
            // The destination already has the size and type cvtColor asks for, so it writes into
            // out3; with another type OpenCV would allocate a new matrix and leave out3 untouched.
            cv::cvtColor(src, dst, cv::COLOR_BGRA2BGR);
        });
        Register("AddCZ", f, "OpenCV", [](Pictures& p) {  // per-pixel weights prepared beforehand
            // One static serves every size, because each turn of the registration loop uses this
            // same lambda; hence the key by frame name.
            static std::map<std::string, std::vector<cv::Mat>> prepared;
            auto& m = prepared[p.f.Name()];
            // True on the first call for a size only, which falls into the warm-up, so the timed
            // passes pay for the blend alone.
            if (m.empty()) {
                cv::Mat overlay(p.f.h, p.f.w, CV_8UC4, p.overlay.data()), colour, alpha, w1, w2;
                cv::cvtColor(overlay, colour, cv::COLOR_BGRA2BGR);
                cv::extractChannel(overlay, alpha, 3);
                // Alpha becomes a weight from 0 to 1 and w2 its complement: alpha 51 gives 0.2 and
                // 0.8, so an overlay value of 200 over 100 blends to 120.
                alpha.convertTo(w1, CV_32F, 1.0 / 255);
                w2 = 1.0 - w1;
                m = {colour, w1, w2};
            }
            cv::Mat image(p.f.h, p.f.w, CV_8UC3, p.rgb.data());
            cv::blendLinear(m[0], image, m[1], m[2], image);
        });
        Register("SetRepeatResize", f, "OpenCV", [](Pictures& p) {
            cv::Mat src(p.f.h, p.f.w, CV_8UC3, p.rgb.data()), dst(p.f.h, p.f.w, CV_8UC3, p.out3.data());
            // The Rect makes a view into the frame without copying. The zero factors tell resize
            // to derive the scale from the two sizes.
            cv::resize(src(cv::Rect(p.CropX(), p.CropY(), p.CropW(), p.CropH())), dst, dst.size(), 0, 0, cv::INTER_LINEAR);
        });
        Register("LiveSoulOut", f, "OpenCV", [](Pictures& p) {  // zoom, weights from the zoomed alpha, blend
            cv::Mat person(p.f.h, p.f.w, CV_8UC4, p.person.data()), zoomed(p.f.h, p.f.w, CV_8UC4, p.out4.data());
            cv::resize(person(cv::Rect(p.CropX(), p.CropY(), p.CropW(), p.CropH())), zoomed, zoomed.size(), 0, 0,
                       cv::INTER_LINEAR);
            // Made afresh on each pass, as the weights depend on the zoomed alpha; their
            // allocation and conversion are therefore part of the time, unlike in AddCZ.
            cv::Mat colour, alpha, w1, w2;
            cv::cvtColor(zoomed, colour, cv::COLOR_BGRA2BGR);
            cv::extractChannel(zoomed, alpha, 3);
            alpha.convertTo(w1, CV_32F, 1.0 / 255);
            cv::subtract(1.0, w1, w2);
            cv::Mat image(p.f.h, p.f.w, CV_8UC3, p.rgb.data());
            cv::blendLinear(colour, image, w1, w2, image);
        });
#endif
#if defined(IMAGING_BENCH_SWSCALE)
        Register("RGBAToYUV422", f, "libswscale", [](Pictures& p) {
            static std::map<std::string, SwsContext*> ctx;
            // A reference to the map's slot, null when first touched, so the assignment below
            // stores the context for later calls.
            SwsContext*& c = ctx[p.f.Name()];
            // Source and destination have the same size, so this is a conversion only. Setting up
            // the context is costly and happens once per size, during the warm-up.
            if (!c) c = sws_getContext(p.f.w, p.f.h, AV_PIX_FMT_BGRA, p.f.w, p.f.h, AV_PIX_FMT_YUYV422, SWS_POINT, nullptr, nullptr, nullptr);
            const std::uint8_t* src[1] = {p.rgba.data()};
            const int srcStride[1] = {p.f.w * 4}, dstStride[1] = {p.f.w * 2};
            std::uint8_t* dst[1] = {p.yuv.data()};
            sws_scale(c, src, srcStride, 0, p.f.h, dst, dstStride);
        });
        Register("RGBAToRGB", f, "libswscale", [](Pictures& p) {
            static std::map<std::string, SwsContext*> ctx;
            SwsContext*& c = ctx[p.f.Name()];
            if (!c) c = sws_getContext(p.f.w, p.f.h, AV_PIX_FMT_BGRA, p.f.w, p.f.h, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
            const std::uint8_t* src[1] = {p.rgba.data()};
            const int srcStride[1] = {p.f.w * 4}, dstStride[1] = {p.f.w * 3};
            std::uint8_t* dst[1] = {p.out3.data()};
            sws_scale(c, src, srcStride, 0, p.f.h, dst, dstStride);
        });
        Register("SetRepeatResize", f, "libswscale", [](Pictures& p) {
            static std::map<std::string, SwsContext*> ctx;
            SwsContext*& c = ctx[p.f.Name()];
            // The context is told that the crop is the whole source picture; the crop's place in
            // the frame enters only through the source pointer and stride.
            if (!c) c = sws_getContext(p.CropW(), p.CropH(), AV_PIX_FMT_BGR24, p.f.w, p.f.h, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            const std::uint8_t* src[1] = {p.rgb.data() + (p.CropY() * p.f.w + p.CropX()) * 3};
            const int stride[1] = {p.f.w * 3};
            std::uint8_t* dst[1] = {p.out3.data()};
            // The slice starts at row 0 of the crop, not of the frame, and is CropH rows high. One
            // stride serves both sides, since both are full-width rows of 3-byte pixels.
            sws_scale(c, src, stride, 0, p.CropH(), dst, stride);
        });
#endif
#if defined(IMAGING_BENCH_PIXMAN)
        Register("RGBAToRGB", f, "pixman", [](Pictures& p) {
            pixman_image_t* s = PixmanImage(PIXMAN_a8r8g8b8, p.f.w, p.f.h, p.rgba.data(), 4);
            pixman_image_t* d = PixmanImage(PIXMAN_r8g8b8, p.f.w, p.f.h, p.out3.data(), 3);
            // SRC replaces the destination; as r8g8b8 stores no alpha, this amounts to dropping
            // the fourth byte.
            pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, p.f.w, p.f.h);
            // Frees the two image headers only; the pixels belong to Pictures. Creating and
            // freeing them on each pass is part of the time.
            pixman_image_unref(s), pixman_image_unref(d);
        });
        Register("AddCZ", f, "pixman", [](Pictures& p) {
            pixman_image_t* s = PixmanImage(PIXMAN_a8r8g8b8, p.f.w, p.f.h, p.overlay.data(), 4);
            pixman_image_t* d = PixmanImage(PIXMAN_r8g8b8, p.f.w, p.f.h, p.rgb.data(), 3);
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, p.f.w, p.f.h);
            pixman_image_unref(s), pixman_image_unref(d);
        });
        Register("SetRepeatResize", f, "pixman", [](Pictures& p) {
            pixman_image_t* s = PixmanImage(PIXMAN_r8g8b8, p.f.w, p.f.h, p.rgb.data(), 3);
            pixman_image_t* d = PixmanImage(PIXMAN_r8g8b8, p.f.w, p.f.h, p.out3.data(), 3);
            // No crop is passed to pixman: the composite walks the whole destination and the
            // transform picks the source positions.
            SetZoomTransform(s, p.f);
            pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, p.f.w, p.f.h);
            pixman_image_unref(s), pixman_image_unref(d);
        });
        Register("LiveSoulOut", f, "pixman", [](Pictures& p) {  // zoom and overlay in one composite
            pixman_image_t* s = PixmanImage(PIXMAN_a8r8g8b8, p.f.w, p.f.h, p.person.data(), 4);
            pixman_image_t* d = PixmanImage(PIXMAN_r8g8b8, p.f.w, p.f.h, p.rgb.data(), 3);
            SetZoomTransform(s, p.f);
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, p.f.w, p.f.h);
            pixman_image_unref(s), pixman_image_unref(d);
        });
#endif
    }
}

// Keeps every run's time per "operation/size" and implementation.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints the usual console output first, then records the runs for the closing table.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Repetitions also yield aggregate rows such as mean and standard deviation. A
            // standard deviation is usually far smaller than any real time and would win the
            // minimum in Keep.
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            // The last slash, because the operation part has one of its own:
            // "Over4Ch/1920x1080/qelcutdisp-V3" splits into "Over4Ch/1920x1080" and
            // "qelcutdisp-V3".
            const std::size_t cut = name.rfind('/');
            // The adjusted time is per iteration in the benchmark's own unit, so every benchmark
            // reported here has to be registered in milliseconds.
            Keep(name.substr(0, cut), name.substr(cut + 1), r.GetAdjustedRealTime());
        }
    }
    // With repetitions, the fastest one (the least disturbed by other work).
    void Keep(const std::string& op, const std::string& impl, double ms) {
        // A new entry starts at 0, which stands for "no time yet"; runs of 2.4, 2.1 and 2.2 ms
        // leave 2.1.
        double& t = times_[op][impl];
        t = t > 0 ? std::min(t, ms) : ms;
    }
    // One line per implementation of ours ("qelcutdisp", or "qelcutdisp-V<n>" for
    // the kernels of one variant), with its ratio to every peer and to the
    // fastest; the exports' line also has the Windows library's time under Wine,
    // with its ratio to the host's time and to each peer.
    void PrintRatios() const {
        std::printf("\nTime of qelcutdisp / time of the peer (below 1: qelcutdisp is faster); \"wine\": the Windows\n"
                    "library under Wine, with its ratio to the host's figure and to each peer\n");
        for (const auto& [op, impls] : times_) {
            // Stays 0 when an operation has no peer, and the last column is then left out.
            double fastestPeer = 0;
            for (const auto& [impl, t] : impls)
                if (IsPeer(impl) && (fastestPeer == 0 || t < fastestPeer)) fastestPeer = t;
            const auto wine = impls.find(kWine);
            for (const auto& [ours, time] : impls) {
                // Lines start only from our own entries, so an operation known to a peer or to
                // Wine alone prints nothing.
                if (!IsOurs(ours)) continue;
                // An exact match, not the prefix test of IsOurs: the kernel variants get no Wine
                // column.
                const bool withWine = ours == kOurs && wine != impls.end();
                std::printf("%-28s %-13s %7.3f ms", op.c_str(), ours.c_str(), time);
                if (withWine) std::printf("  | wine %7.3f ms ratio %5.2f", wine->second, wine->second / time);
                for (const auto& [impl, t] : impls) {
                    if (!IsPeer(impl)) continue;
                    std::printf("  | %s %7.3f ms ratio %5.2f", impl.c_str(), t, time / t);
                    if (withWine) std::printf(" (wine %5.2f)", wine->second / t);
                }
                if (fastestPeer > 0) std::printf("  | fastest peer ratio %5.2f", time / fastestPeer);
                std::printf("\n");
            }
        }
    }

    static constexpr const char* kOurs = "qelcutdisp";
    static constexpr const char* kWine = "wine";

private:
    // A prefix test, so "qelcutdisp-V0" counts as ours too; a peer's name must not begin this way.
    static bool IsOurs(const std::string& impl) { return impl.rfind("qelcutdisp", 0) == 0; }
    static bool IsPeer(const std::string& impl) { return !IsOurs(impl) && impl != kWine; }
    // "operation/size" to implementation to the fastest time in ms. Being ordered maps, they print
    // sorted by name.
    std::map<std::string, std::map<std::string, double>> times_;
};

// Runs the timing program of the Windows build under Wine and keeps its
// figures; says why when it cannot.
void TimeUnderWine(RatioReporter& reporter) {
    // The environment variable takes precedence over the path of the same name compiled in.
    const char* program = std::getenv("IMAGING_BENCH_WINE_PROGRAM");
    if (!program) program = IMAGING_BENCH_WINE_PROGRAM;
    if (!std::ifstream(program).good()) {
        std::printf("\nNo Windows timing program at %s (build the x64 lane): no figures under Wine\n", program);
        return;
    }
    std::printf("\nTiming the Windows library under Wine: %s\n", program);
    // Shows the notice before the wait for the Wine run, even when stdout is buffered.
    std::fflush(stdout);
    // Both paths are quoted so that spaces in them survive the shell. The program's error output
    // is discarded to keep it out of the report.
    const std::string command = std::string("\"") + IMAGING_BENCH_WINE_RUN + "\" \"" + program + "\" 2>/dev/null";
    // Null only when the pipe or process cannot be created. A missing runner is found by the shell
    // instead and shows up in the status from pclose.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        std::printf("could not start %s\n", IMAGING_BENCH_WINE_RUN);
        return;
    }
    char line[256], name[128];
    double ms = 0;
    int figures = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        // Takes lines such as "export AddCZ/1920x1080 3.25" and skips the others. The name must
        // equal the host's "operation/size" to land on the same line of the table; the width 127
        // leaves room for the terminator in name.
        if (std::sscanf(line, "export %127s %lf", name, &ms) == 2) {
            reporter.Keep(name, RatioReporter::kWine, ms);
            std::printf("  wine %-30s %8.3f ms\n", name, ms);
            ++figures;
        }
    }
    const int status = pclose(pipe);
    // The status is the raw wait status: on Linux a shell exit code of 127, command not found,
    // appears as 32512. Figures read before a failure are kept.
    if (figures == 0 || status != 0) std::printf("the Wine run gave %d figures (status %d)\n", figures, status);
}

}  // namespace

// Registration has to come before the run, and the table last, since it needs both the host's and
// Wine's times. Wine is started only after the host's benchmarks have ended, so the two do not
// compete for the processor. Missing Wine figures do not change the exit code.
int main(int argc, char** argv) {
#if defined(IMAGING_BENCH_OPENCV)
    // OpenCV would otherwise spread its calls over several threads, and its times would not
    // compare with single-threaded ones.
    cv::setNumThreads(1);
#endif
    RegisterAll();
    RegisterKernelBenchmarks();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    TimeUnderWine(reporter);
    reporter.PrintRatios();
    return 0;
}
