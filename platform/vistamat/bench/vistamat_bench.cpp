// Frame time of the engine with every layer in use: a 1920 x 1080 camera keyed
// and scaled, a background, a second video, a front overlay, 8 stickers and 6
// caption layers, both windows painted, the frame hook and the recorder's
// callback registered, as the studio runs it. Measured single-threaded and with
// the engine's worker threads, beside FFmpeg doing the same key and composition
// with chromakey and overlay on the same frames.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Vistamat1080.h"
#include "ffmpeg_runner.h"
#include "green_screen_scene.h"
#include "test_window.h"
#include "yuv_convert.h"

using namespace vistamat_test;

namespace {

using Clock = std::chrono::steady_clock;

// Frames run before each timed loop and left out of the figures, so that buffers and caches
// already in use are what gets measured.
constexpr int kWarmUp = 20;
constexpr int kFrames = 300;

// One overlay picture with tightly packed B, G, R, A rows. x and y are its top-left corner on the
// canvas, which both the engine calls and FFmpeg's overlay filter take as they are.
struct Picture {
    int width, height, x, y;
    std::vector<uint8_t> bgra;
};

// Built once by MakeInputs and then passed on as const, so the engine and FFmpeg work on identical
// pixels.
struct Inputs {
    std::vector<uint8_t> camera;      // 1920 x 1080 YUV 4:2:2, green screen
    std::vector<uint8_t> background;  // 1080 x 1920 YUV 4:2:2
    std::vector<uint8_t> second;      // 1280 x 720 B, G, R
    std::vector<uint8_t> front;       // 1080 x 1920 YUV 4:2:2, effects on black
    std::vector<Picture> stickers;    // 8
    std::vector<Picture> captions;    // layers 2 to 7
    // In the order R, G, B: FfmpegFrameMs prints the three as the 0xRRGGBB colour of its chromakey
    // filter.
    double screen[3];
};

// Calls colour(x, y, p) once for each pixel, row by row; p points at the three bytes to fill, in
// R, G, B order.
template <class Colour>
std::vector<uint8_t> RgbPicture(int w, int h, Colour colour) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            colour(x, y, p);
        }
    return rgb;
}

Inputs MakeInputs() {
    Inputs in;
    SceneOptions options;
    options.width = 1920;
    options.height = 1080;
    const Scene scene = MakeScene(options);
    in.camera = scene.yuyv;
    std::copy(scene.screen, scene.screen + 3, in.screen);
    auto bg = RgbPicture(1080, 1920, [](int x, int y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(30 + y / 10);
        p[1] = static_cast<uint8_t>(40 + x / 8);
        p[2] = static_cast<uint8_t>(120 + (x + y) % 64);
    });
    in.background = RgbToYuyv(bg.data(), 1080, 1920);
    in.second.resize(1280 * 720 * 3);
    // A repeatable pattern that needs no source file: bytes run 0, 2, 4, 7, ... and wrap with the
    // cast, so byte 110 (770 / 3 = 256) is 0 again.
    for (size_t i = 0; i < in.second.size(); ++i) in.second[i] = static_cast<uint8_t>(i * 7 / 3);
    auto front = RgbPicture(1080, 1920, [](int x, int y, uint8_t* p) {
        // The canvas is split into cells of 60 x 80, and one cell in nine has a 30 x 30 petal in
        // its top-left corner. Column 3, row 2 gives 21 + 6 = 27, a multiple of 9, so it has one.
        const bool petal = ((x / 60) * 7 + (y / 80) * 3) % 9 == 0 && (x % 60) < 30 && (y % 80) < 30;
        const bool frame = x < 24 || x >= 1056 || y < 24 || y >= 1896;
        // What is neither frame nor petal stays pure black, the level that the engine's front
        // overlay and FFmpeg's colorkey=black both turn transparent.
        p[0] = p[1] = p[2] = frame ? 200 : (petal ? 240 : 0);
    });
    in.front = RgbToYuyv(front.data(), 1080, 1920);
    for (int i = 0; i < 8; ++i) {
        // Two rows of four: sticker 5 lies at x = 60 + 1 * 240 = 300, y = 300 + 1 * 900 = 1200.
        Picture s{160, 160, 60 + (i % 4) * 240, 300 + (i / 4) * 900, {}};
        s.bgra.resize(160 * 160 * 4);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                uint8_t* p = &s.bgra[(static_cast<size_t>(y) * 160 + x) * 4];
                // 79.5 is the middle of the pixel positions 0 to 159, which keeps the disc
                // symmetric.
                const double d = std::hypot(x - 79.5, y - 79.5);
                p[0] = static_cast<uint8_t>(40 * i);
                p[1] = 200;
                p[2] = static_cast<uint8_t>(255 - 30 * i);
                // Opaque up to 79 pixels from the centre and transparent from 80 on, with a soft
                // rim between: at 79.5 the alpha is 127. This gives the blending half-transparent
                // pixels to work on.
                p[3] = static_cast<uint8_t>(std::clamp(80.0 - d, 0.0, 1.0) * 255);
            }
        in.stickers.push_back(std::move(s));
    }
    // Width, height, x, y; the entry's index plus 2 is its caption layer. The second entry ends at
    // 150 + 1000 = 1150, past the 1080 wide canvas, so cutting off at the edge is part of the
    // load.
    const int sizes[6][4] = {{1080, 300, 0, 200},  {1000, 80, 150, 1700}, {180, 720, 830, 210},
                             {350, 70, 70, 1200},  {1000, 80, 70, 1300},  {1000, 80, 10, 1420}};
    for (const auto& s : sizes) {
        Picture c{s[0], s[1], s[2], s[3], {}};
        c.bgra.resize(static_cast<size_t>(s[0]) * s[1] * 4);
        for (int y = 0; y < s[1]; ++y)
            for (int x = 0; x < s[0]; ++x) {
                uint8_t* p = &c.bgra[(static_cast<size_t>(y) * s[0] + x) * 4];
                // Text-like blocks 12 pixels wide and 12 high on lines of 16, with every third
                // block left out: x = 0, y = 0 is transparent, x = 12, y = 0 opaque.
                const bool glyph = (x / 12 + y / 16) % 3 != 0 && y % 16 < 12;
                p[0] = p[1] = p[2] = 255;
                p[3] = glyph ? 255 : 0;
            }
        in.captions.push_back(std::move(c));
    }
    return in;
}

// The callbacks do next to nothing themselves, so the times show what the engine spends on
// preparing their frames. The level of 40 is above 0, so the meter is not drawn empty.
void NoHook(unsigned char*) {}
int Level() { return 40; }
void NoSave(unsigned char*) {}

// Both lists get one entry per timed frame: grab covers grabvideo alone, frame also the layer
// copies before it.
struct Times {
    std::vector<double> grab, frame;  // milliseconds
    double cpuPerFrame = 0;            // processor time of this thread, milliseconds a frame
};

// Processor time the calling thread has used, in milliseconds: unlike wall time
// it does not grow while other programs hold the processor.
double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        // FILETIME counts in units of 100 ns, so 10,000 of them make a millisecond. The high half
        // is widened before the shift, which would otherwise exceed its 32 bits.
        return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// Takes a copy because sorting would reorder the caller's list. For an even count it gives the
// upper of the two middle values: entry 150 of 300. The list must not be empty, here or in Worst.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// One studio frame: the producers' copies (here on this thread), then grabvideo.
void RunFrame(const Inputs& in, int frame, Times* times) {
    const auto begin = Clock::now();
    copypeompgbuf(1920, 1080, in.camera.data());
    copympegbuf(1080, 1920, in.background.data());
    copycap2buf(1280, 720, in.second.data(), 0);
    copyfrantmpg(1080, 1920, in.front.data());
    if (frame % 2 == 0)  // the sticker thread's 80 ms pace
        for (int i = 0; i < 8; ++i) {
            const Picture& s = in.stickers[i];
            copypic(i, s.width, s.height, s.x, s.y, s.bgra.data());
        }
    for (int i = 0; i < 6; ++i) {  // the lyric renderer's wipe
        const Picture& c = in.captions[i];
        // The remainder by width + 1 lets the wipe reach the full width as well as 0: for a width
        // of 180, frame 13 copies 169 columns and frame 14 copies 182 % 181 = 1.
        SetCZCopy(i + 2, c.width, c.height, (frame * 13) % (c.width + 1), c.bgra.data());
    }
    const auto copied = Clock::now();
    grabvideo();
    const auto end = Clock::now();
    if (times) {
        times->grab.push_back(Ms(copied, end));
        times->frame.push_back(Ms(begin, end));
    }
}

// Sets the worker count through the ini file, since losdini takes it from there, then warms up and
// times the frames. The windows, key and caption positions must already be set, as main does.
Times Measure(const Inputs& in, int threads) {
    char ini[64];
    std::snprintf(ini, sizeof ini, "[Engine]\r\nThreads=%d\r\n", threads);
    WriteFile("Vistamat1080.ini", ini, std::strlen(ini));
    losdini();
    // Removed as soon as it has been read, so that a later losdini in this folder does not pick up
    // the benchmark's setting.
    DeleteFileA("Vistamat1080.ini");
    Times t;
    for (int i = 0; i < kWarmUp; ++i) {
        RunFrame(in, i, nullptr);
        TestWindow::Pump();
    }
    const double cpu = ThreadCpuMs();
    // Frame numbers start at 0 again, so each thread setting gets the same series of sticker
    // copies and wipe widths.
    for (int i = 0; i < kFrames; ++i) {
        RunFrame(in, i, &t);
        TestWindow::Pump();
    }
    // Pump runs inside this span, so its processor time is counted here although grab and frame
    // leave it out.
    t.cpuPerFrame = (ThreadCpuMs() - cpu) / kFrames;
    return t;
}

// FFmpeg keying the same camera frame and composing the same layers.
double FfmpegFrameMs(const Inputs& in, bool singleThread) {
    WriteFile("bench_camera.yuv", in.camera.data(), in.camera.size());
    WriteFile("bench_background.yuv", in.background.data(), in.background.size());
    WriteFile("bench_second.bgr", in.second.data(), in.second.size());
    WriteFile("bench_front.yuv", in.front.data(), in.front.size());
    // Each input is one frame, repeated inside the filter graph (tpad), so that the
    // run measures the filters rather than reading files.
    std::string inputs = "-f rawvideo -pix_fmt yuyv422 -s 1920x1080 -i bench_camera.yuv "
                         "-f rawvideo -pix_fmt yuyv422 -s 1080x1920 -i bench_background.yuv "
                         "-f rawvideo -pix_fmt bgr24 -s 1280x720 -i bench_second.bgr "
                         "-f rawvideo -pix_fmt yuyv422 -s 1080x1920 -i bench_front.yuv ";
    // Inputs 0 to 3 are the four videos, so the pictures start at 4. Both loops go through
    // stickers first and captions after them, which keeps this number in step with the files.
    int index = 4;
    std::vector<std::string> names;
    for (size_t i = 0; i < in.stickers.size() + in.captions.size(); ++i) {
        const Picture& p = i < in.stickers.size() ? in.stickers[i] : in.captions[i - in.stickers.size()];
        const std::string name = "bench_picture" + std::to_string(i) + ".bgra";
        WriteFile(name, p.bgra.data(), p.bgra.size());
        inputs += "-f rawvideo -pix_fmt bgra -s " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                  " -i " + name + " ";
        names.push_back(name);
    }
    char key[64];
    std::snprintf(key, sizeof key, "chromakey=0x%02X%02X%02X:0.08:0.10", int(in.screen[0]), int(in.screen[1]),
                  int(in.screen[2]));
    const int count = 4 + static_cast<int>(in.stickers.size() + in.captions.size());
    std::string graph;
    for (int i = 0; i < count; ++i)
        graph += "[" + std::to_string(i) + ":v]tpad=stop=-1:stop_mode=clone[i" + std::to_string(i) + "];";
    // Follows the engine's layout: 1920 x 1080 scaled to the canvas height is 3413 wide, of which
    // the middle 1080 are kept, and the second video lies at (0, 160) in 1080 x 608. The alpha
    // format comes first so that chromakey has a plane to write to.
    graph += "[i0]format=yuva422p," + std::string(key) +
             ",scale=3413:1920,crop=1080:1920[person];"
             "[i2]scale=1080:608[second];"
             "[i3]colorkey=black:0.15:0.2[front];"
             "[i1][second]overlay=0:160[l1];[l1][person]overlay=0:0[l2];[l2][front]overlay=0:0[l3]";
    std::string last = "l3";
    for (size_t i = 0; i < in.stickers.size() + in.captions.size(); ++i, ++index) {
        const Picture& p = i < in.stickers.size() ? in.stickers[i] : in.captions[i - in.stickers.size()];
        const std::string next = "p" + std::to_string(i);
        // Chains the overlays, each taking the previous result: [l3][i4]overlay=60:300[p0], then
        // [p0][i5]overlay=300:300[p1], and so on.
        graph += ";[" + last + "][i" + std::to_string(index) + "]overlay=" + std::to_string(p.x) + ":" +
                 std::to_string(p.y) + "[" + next + "]";
        last = next;
    }
    graph += ";[" + last + "]format=yuv420p[out]";
    const std::string threads = singleThread ? "-threads 1 -filter_threads 1 -filter_complex_threads 1 " : "";
    auto run = [&](int frames) {
        const std::string args = threads + inputs + "-filter_complex \"" + graph + "\" -map \"[out]\" -frames:v " +
                                 std::to_string(frames) + " -c:v rawvideo -f null -";
        // Widening character by character is enough because the arguments hold only ASCII.
        const RunResult r = RunFfmpeg(std::wstring(args.begin(), args.end()));
        return (r.started && r.exitCode == 0) ? r.seconds : -1.0;
    };
    // The difference of a short and a long run leaves out start-up and file opening.
    const double shortRun = run(20), longRun = run(120);
    // The files are deleted before the results are checked, so a failed run leaves none of them
    // behind either.
    for (const std::string& n : names) DeleteFileA(n.c_str());
    for (const char* n : {"bench_camera.yuv", "bench_background.yuv", "bench_second.bgr", "bench_front.yuv"})
        DeleteFileA(n);
    if (shortRun < 0 || longRun < 0) return -1;
    // The runs differ by 100 frames: 1.5 s and 5.5 s would give 40 ms a frame.
    return (longRun - shortRun) * 1000.0 / 100.0;
}

}  // namespace

int main() {
    std::printf("Vistamat1080 frame benchmark (%d frames, all layers, both windows)\n", kFrames);
    const Inputs in = MakeInputs();
    TestWindow preview(L"Vistamat preview", 0, 0, 450, 800);
    TestWindow full(L"Vistamat output", 1920, 0, 1080, 1920);
    Setdisp(preview.Handle(), 0, 0, 1080, 1920);
    SetdispResize(0, 0, 450, 800);
    SetdispFull(full.Handle());
    RunframeCallBack(NoHook);
    RunVolCallBack(Level, Level);
    savedata(NoSave);
    LoadFinished();
    // Key as the host does after its automatic key.
    copypeompgbuf(1920, 1080, in.camera.data());
    bool blue = false;
    int high = 0, low = 0, rangeMax = 0, rangeMin = 0;
    // Measures the camera picture copied just above; without one it would report default values.
    // The slider range is not used here.
    autotestkey(&blue, &high, &low, &rangeMax, &rangeMin);
    KeyBlueGreen(blue);
    SetKeyPara(high, low, 0, 3, 3, 3, 3);
    setcap2dist(1);
    // SetCZCopy carries no position, so the captions are placed once here, while copypic places
    // each sticker when it creates it.
    for (int i = 0; i < 6; ++i) SetCZDisp(i + 2, in.captions[i].x, in.captions[i].y, 0, true);

    // The measurements run one after another, so FFmpeg does not compete with the engine for the
    // processor.
    const Times single = Measure(in, 0);
    const Times threaded = Measure(in, 3);
    const double ffSingle = FfmpegFrameMs(in, true);
    const double ffThreaded = FfmpegFrameMs(in, false);

    auto report = [](const char* mode, const Times& t, double ffmpeg) {
        std::printf("%-16s grabvideo median %6.2f ms, worst %6.2f ms, fastest %6.2f ms | with the layer copies "
                    "median %6.2f ms, worst %6.2f ms\n",
                    mode, Median(t.grab), Worst(t.grab), *std::min_element(t.grab.begin(), t.grab.end()),
                    Median(t.frame), Worst(t.frame));
        std::printf("%-16s processor time of the calling thread %6.2f ms a frame (copies included)\n", "",
                    t.cpuPerFrame);
        // A failed run arrives as -1 and must not enter the ratio. The ratio uses the median with
        // copies: 40 ms against 5 ms prints 8.0.
        if (ffmpeg > 0)
            std::printf("%-16s ffmpeg chromakey+overlay %6.2f ms a frame: engine %.1f times faster (copies "
                        "included)\n",
                        "", ffmpeg, ffmpeg / Median(t.frame));
        else
            std::printf("%-16s ffmpeg did not run\n", "");
    };
    report("single-threaded", single, ffSingle);
    report("worker threads", threaded, ffThreaded);
    // Comes before the return, while both windows still exist: the engine stops its workers and
    // forgets the windows before their objects are destroyed.
    ExitSystem();
    return 0;
}
