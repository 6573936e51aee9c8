// Recording speed at the studio's canvas size: 1080 x 1920 frames at 25 frames
// a second, in every output format, on 2 cores. Each format is measured
// against ffmpeg.exe encoding the same raw frames with the same codec
// settings in the same run: real-time factor, and processor time per frame.
#include "media_compressor.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kDistinctFrames = 25;
// The 25 distinct frames are gone through four times.
constexpr int kFrames = 100;  // 4 s of video
constexpr int kRuns = 3;      // the fastest run counts
// One bit for each processor: 0x3 allows processors 0 and 1.
constexpr DWORD_PTR kTwoCores = 0x3;
// 1080 * 1920 * 3 gives 6220800 bits a second. This string, kRate and kX264 are built at program
// start in the order they are written, so they must stay above kFormats, which joins them.
const std::string kBitrate = std::to_string(kWidth * kHeight * 3);

// One row of the result table. The index and the lossless flag go to the library, ffmpeg_output to
// ffmpeg.exe; both sides must describe the same encoding or the ratio means nothing.
struct Format {
    const char* name;
    int index;
    bool lossless;
    const char* file;
    std::string ffmpeg_output;  // codec settings and container of the same encoding
};

// Equal target, minimum and maximum ask for a constant rate; -g 25 allows at most one second
// between key frames, and -bf 0 rules out B-frames.
const std::string kRate = " -b:v " + kBitrate + " -maxrate " + kBitrate + " -minrate " + kBitrate +
                          " -qcomp 0.5 -g 25 -bf 0 -threads 0";
const std::string kX264 = " -c:v libx264 -preset ultrafast -tune zerolatency";

const Format kFormats[] = {
    // FFmpeg's guess for "a.vob" is its SVCD flavour of the program stream.
    {"MPG (MPEG-2)", 0, false, "bench.mpg", " -c:v mpeg2video" + kRate + " -f svcd"},
    {"WMV (WMV8)", 1, false, "bench.wmv", " -c:v wmv2" + kRate + " -bufsize " + kBitrate + " -f asf"},
    {"MP4 (H.264)", 2, false, "bench.mp4", kX264 + " -profile:v main -qmin 30 -qmax 42" + kRate + " -f mp4"},
    {"MOV (MPEG-4)", 3, false, "bench.mov", " -c:v mpeg4" + kRate + " -f mov"},
    {"AVI (MPEG-2)", 4, false, "bench.avi", " -c:v mpeg2video" + kRate + " -f avi"},
    {"AVI lossless (FFV1)", 4, true, "bench-ffv1.avi",
     " -c:v ffv1 -slices 24 -level 3 -pix_fmt yuv420p -sws_flags fast_bilinear" + kRate + " -f avi"},
    {"MKV (H.264)", 5, false, "bench.mkv", kX264 + kRate + " -f matroska"},
};

// A FILETIME counts steps of 100 ns in two 32-bit halves, so ten million of them make a second.
double Seconds(const FILETIME& t) {
    return static_cast<double>(static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

// Sums kernel and user time over all threads of the process, so on two cores it can grow by up to
// 2 s for each second that passes.
double CpuSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

// The counter's zero point is arbitrary: only the difference of two readings means anything.
double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Frames with texture and motion, so the encoders have real work.
std::vector<std::vector<uint8_t>> MakeFrames(bool bgra) {
    std::vector<std::vector<uint8_t>> frames;
    // The fixed seed gives the same pictures on each run, and the YUV and BGRA sets are built from
    // identical luma.
    uint32_t seed = 12345;
    for (int f = 0; f < kDistinctFrames; ++f) {
        std::vector<uint8_t> luma(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The multiplication wraps at 32 bits on purpose; the top three bits are used
                // below as noise from 0 to 7.
                seed = seed * 1664525u + 1013904223u;
                // A checkerboard of 8-pixel squares that moves 6 pixels left and 3 up with each
                // frame. At x = 8, y = 0 in frame 0 the sum is 1, which is odd, so 60 is added.
                const int wave = ((x + 6 * f) / 8 + (y + 3 * f) / 8) % 2 ? 60 : 0;
                // The sum lies between 40 and 40 + 119 + 60 + 7 = 226, so the cast to a byte never
                // wraps.
                luma[static_cast<size_t>(y) * kWidth + x] =
                    static_cast<uint8_t>(40 + (x + y + 8 * f) % 120 + wave + (seed >> 29));
            }
        if (bgra) {
            std::vector<uint8_t> frame(luma.size() * 4);
            for (size_t i = 0; i < luma.size(); ++i) {
                // Blue, green, red, alpha: a luma of 100 gives 100, 155, 50 and 255.
                frame[4 * i] = luma[i];
                frame[4 * i + 1] = static_cast<uint8_t>(255 - luma[i]);
                frame[4 * i + 2] = static_cast<uint8_t>(luma[i] / 2);
                frame[4 * i + 3] = 255;
            }
            frames.push_back(std::move(frame));
        } else {
            // Two quarter-size chroma planes follow the luma: 2073600 + 1036800 = 3110400 bytes a
            // frame.
            luma.resize(luma.size() * 3 / 2, 0);
            // Chroma stays within 100 to 155, and its pattern shifts by 7 bytes with each frame.
            for (size_t i = static_cast<size_t>(kWidth) * kHeight; i < luma.size(); ++i)
                luma[i] = static_cast<uint8_t>(100 + (i + static_cast<size_t>(f) * 7) % 56);
            frames.push_back(std::move(luma));
        }
    }
    return frames;
}

// The frames lie back to back without any header; ffmpeg.exe learns the size and pixel format from
// its command line.
bool WriteRaw(const std::string& path, const std::vector<std::vector<uint8_t>>& frames) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    for (const auto& frame : frames) std::fwrite(frame.data(), 1, frame.size(), f);
    return std::fclose(f) == 0;
}

// Both stay 0 when a recording could not start; main tests for 0 before it divides by them.
struct Figures {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds
};

Figures RecordWithTheLibrary(const Format& format, const std::vector<std::vector<uint8_t>>& frames) {
    std::remove(format.file);
    // Freed by ReleaseCompressor on both ways out, not by delete, so nothing may be read from the
    // object after that call.
    auto* compressor = new compressor::MediaCompressor();
    // The clocks start before StartCapture, so opening the file and the encoder counts too, as it
    // does in ffmpeg's own figures. The raw frames are built beforehand and do not count.
    const double cpu_from = CpuSeconds(GetCurrentProcess());
    const double from = Now();
    if (compressor->StartCapture(format.file, format.index, kWidth, kHeight, format.lossless, true, false, 0, 0, 0, 0,
                                 false) != S_OK) {
        std::printf("  %s: the recording did not start\n", format.name);
        compressor->ReleaseCompressor();
        return {};
    }
    for (int i = 0; i < kFrames; ++i) {
        // Keep the queue short of its bound: no frame may be dropped here.
        while (compressor->QueuedFrames() >= compressor::MediaCompressor::kMaxQueuedFrames / 2) Sleep(1);
        const std::vector<uint8_t>& frame = frames[static_cast<size_t>(i % kDistinctFrames)];
        compressor->PutVideoFrame(frame.data(), static_cast<int>(frame.size()), nullptr, 0, 0, 0, 0, false, false, 0,
                                  0, 0, 0);
    }
    // Encodes what is still queued, so it has to come before the clocks are read: up to half the
    // queue's bound may be waiting here.
    compressor->StopCapture();
    Figures figures{Now() - from, CpuSeconds(GetCurrentProcess()) - cpu_from};
    // A dropped frame is one not encoded and would make the library look faster than it is.
    if (compressor->DroppedFrames() > 0) std::printf("  %s: frames were dropped\n", format.name);
    compressor->ReleaseCompressor();
    return figures;
}

// ffmpeg.exe measures itself (-benchmark) the way this program measures the
// library: the processor time of its own process.
Figures RecordWithFfmpeg(const Format& format, const std::string& ffmpeg, const std::string& raw) {
    const std::string output = std::string("ffmpeg-") + format.file;
    // -stream_loop -1 repeats the 25 raw frames without end and -frames:v stops after 100. The log
    // level must stay at info, at which ffmpeg prints the benchmark line read below.
    std::string command = "\"" + ffmpeg + "\" -nostdin -hide_banner -nostats -benchmark -loglevel info -y -f rawvideo -pix_fmt " +
                          (format.lossless ? "bgra" : "yuv420p") + " -s " + std::to_string(kWidth) + "x" +
                          std::to_string(kHeight) + " -r 25 -stream_loop -1 -i \"" + raw + "\" -frames:v " +
                          std::to_string(kFrames) + " -an" + format.ffmpeg_output + " \"" + output + "\"";
    // The TRUE makes the log handle inheritable, which ffmpeg.exe needs to write its output there.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // CREATE_ALWAYS empties the log, so the figures read from it below belong to this run.
    HANDLE log = CreateFileA("ffmpeg.log", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = log;
    startup.hStdError = log;
    PROCESS_INFORMATION process{};
    // Created suspended so that the two-core mask is set before its first instruction; with
    // -threads 0 ffmpeg chooses its thread count from the processors it finds.
    const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(log);
    if (!started) {
        std::printf("  %s: ffmpeg.exe did not start (%lu)\n", format.name, GetLastError());
        return {};
    }
    SetProcessAffinityMask(process.hProcess, kTwoCores);
    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    Figures figures;
    FILE* text = std::fopen("ffmpeg.log", "rb");
    char line[1024];
    while (text && std::fgets(line, sizeof line, text)) {
        double user = 0, system = 0, real = 0;
        // A line such as "bench: utime=9.1s stime=0.4s rtime=5.0s" gives a wall time of 5.0 and a
        // processor time of 9.5. Other lines leave the figures as they are.
        if (const char* bench = std::strstr(line, "bench: utime="))
            if (std::sscanf(bench, "bench: utime=%lfs stime=%lfs rtime=%lfs", &user, &system, &real) == 3)
                figures = {real, user + system};
    }
    if (text) std::fclose(text);
    if (code != 0 || figures.cpu == 0) std::printf("  %s: ffmpeg.exe failed (%lu), see ffmpeg.log\n", format.name, code);
    return figures;
}

// Chosen by processor time alone; the wall time comes from that same run and need not be the
// shortest. The list must not be empty.
Figures Fastest(const std::vector<Figures>& runs) {
    return *std::min_element(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.cpu < b.cpu; });
}

}  // namespace

// An argument limits the run to the formats whose name holds it ("MP4").
int main(int argc, char** argv) {
    // Applies to the whole process, so the library's encoder threads get the same two cores as
    // ffmpeg.exe.
    SetProcessAffinityMask(GetCurrentProcess(), kTwoCores);
    const std::string ffmpeg = STUDIO_FFMPEG_EXE_WINDOWS;

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "recording_bench";
    CreateDirectoryA(folder.c_str(), nullptr);
    // The recordings, raw frames and logs have relative names and all land in this folder.
    SetCurrentDirectoryA(folder.c_str());

    // FFmpeg's messages (rate control warnings for every frame of this busy
    // picture) go to a file on both sides: under Wine, writing them to a pipe
    // costs more than the encoding.
    std::freopen("library.log", "w", stderr);

    const auto yuv = MakeFrames(false);
    const auto bgra = MakeFrames(true);
    if (!WriteRaw("frames.yuv", yuv) || !WriteRaw("frames.bgra", bgra)) {
        std::printf("cannot write the raw frames in %s\n", folder.c_str());
        return 1;
    }

    std::printf("recording %d frames of %d x %d at 25 frames a second on 2 cores (video only)\n", kFrames, kWidth,
                kHeight);
    std::printf("%-22s %8s %8s %12s %12s %8s\n", "format", "RT lib", "RT ff", "CPU/fr lib", "CPU/fr ff", "ratio");
    std::printf("%-22s %8s %8s %12s %12s %8s\n", "", "(x real", "time)", "(ms)", "(ms)", "lib/ff");
    for (const Format& format : kFormats) {
        // A case-sensitive substring match: "AVI" selects both AVI rows.
        if (argc > 1 && !std::strstr(format.name, argv[1])) continue;
        const auto& frames = format.lossless ? bgra : yuv;
        std::vector<Figures> ours, theirs;
        // The two sides take turns, so a slow spell of the machine is likelier to touch both.
        for (int run = 0; run < kRuns; ++run) {
            ours.push_back(RecordWithTheLibrary(format, frames));
            theirs.push_back(RecordWithFfmpeg(format, ffmpeg, format.lossless ? "frames.bgra" : "frames.yuv"));
        }
        const Figures a = Fastest(ours), b = Fastest(theirs);
        const double seconds_of_video = kFrames / 25.0;
        // With 4 s of video, a wall time of 2 s prints as 2.00, and 1.5 s of processor time as
        // 15.0 ms a frame.
        std::printf("%-22s %8.2f %8.2f %12.1f %12.1f %8.2f\n", format.name, a.wall > 0 ? seconds_of_video / a.wall : 0.0,
                    b.wall > 0 ? seconds_of_video / b.wall : 0.0, 1000 * a.cpu / kFrames, 1000 * b.cpu / kFrames,
                    b.cpu > 0 ? a.cpu / b.cpu : 0.0);
    }
    std::printf("goals: MP4 at least 1.5 x real time; CPU per frame within 10 %% of ffmpeg's (ratio <= 1.10)\n");
    for (const char* name : {"frames.yuv", "frames.bgra"}) std::remove(name);
    return 0;
}
