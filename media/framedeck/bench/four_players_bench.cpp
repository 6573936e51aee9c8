// Four players at once, as the studio runs them: three portrait 1080 x 1920
// clips delivered as packed YUV 4:2:2 and one 1280 x 720 clip delivered as
// BGR24, on two cores. Reports each player's frames per second and the CPU
// time per frame, against FFmpeg's command line decoding and converting the
// same files to the same formats in one run.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framedeck/DEruzir.h"

using vezevaruri::DEruzir;

namespace {

// Affinity mask with bits 0 and 1 set: the first two logical processors. It is applied to this
// process and to each ffmpeg.exe, so both sides compete for the same cores.
constexpr DWORD_PTR kTwoCores = 0x3;
// Length of each clip. The 10 is also written into the arguments in kClips, and the FFmpeg frame
// count is computed from it, so they must change together.
constexpr int kSeconds = 10;

// `format` and `ffmpeg_format` must name the same pixel layout, or the two sides would be timed on
// different conversions.
struct Clip {
    const char* name;
    const char* make;  // ffmpeg arguments that write it
    int width, height;
    VIDEO_FMT format;
    const char* ffmpeg_format;
};

// The position in this table links everything: clip i belongs to players[i], counters[i] and
// FFmpeg's input i.
const Clip kClips[] = {
    {"bench_a.mpg", "-f lavfi -i testsrc2=s=1080x1920:r=25:d=10 -c:v mpeg2video -b:v 8M -g 12", 1080, 1920,
     VIDEO_FMT_YUYV422, "yuyv422"},
    {"bench_b.mpg", "-f lavfi -i mandelbrot=s=1080x1920:r=25 -t 10 -c:v mpeg2video -b:v 8M -g 12", 1080, 1920,
     VIDEO_FMT_YUYV422, "yuyv422"},
    {"bench_c.mpg", "-f lavfi -i testsrc=s=1080x1920:r=25:d=10 -c:v mpeg2video -b:v 8M -g 12", 1080, 1920,
     VIDEO_FMT_YUYV422, "yuyv422"},
    {"bench_d.mp4", "-f lavfi -i testsrc2=s=1280x720:r=25:d=10 -c:v libx264 -preset veryfast -b:v 4M", 1280, 720,
     VIDEO_FMT_BGR24, "bgr24"},
};

// Prefixes drive Z: and switches to backslashes, so /opt/ffmpeg.exe becomes Z:\opt\ffmpeg.exe.
std::string FfmpegPath() {
    std::string path = std::string("Z:") + STUDIO_FFMPEG_EXE;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Kernel plus user time over all threads of the process. FILETIME counts 100 ns units in two
// 32-bit halves, so 10,000,000 units are one second.
double ProcessCpuSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

// Runs ffmpeg.exe on two cores; its standard error into `output`.
bool RunFfmpeg(const std::string& arguments, std::string* output) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    // The pipe is created with both ends inheritable, but the child needs just the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // Standard output goes into the same pipe, so `output` holds both streams.
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    const std::string program = FfmpegPath();
    std::string line = "\"" + program + "\" -hide_banner -nostdin " + arguments;
    // Started suspended so that the affinity is set before FFmpeg runs or creates threads. The
    // command line is passed as a writable buffer, as CreateProcess requires.
    const BOOL started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // The parent's copy of the write end must go before reading starts; while it is open, ReadFile
    // would never see the pipe end after the child exits.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    SetProcessAffinityMask(process.hProcess, kTwoCores);
    ResumeThread(process.hThread);
    // The pipe is drained before waiting for the process. The other way round, a child with more
    // output than the pipe holds would block on writing while this side waits for it to exit.
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) output->append(chunk, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return code == 0;
}

// Receives one player's callbacks while main polls `ended`. main reads the frame count and the two
// tick values after stop_editor.
struct Counter {
    std::vector<BYTE> copy;  // the receiver copies each frame, as the studio's engine does
    std::atomic<int> frames{0};
    std::atomic<bool> ended{false};
    DWORD first = 0;
    DWORD last = 0;

    static int OnFrame(int, FRAME_TYPE type, BYTE* data, long length, void* user) {
        Counter* self = static_cast<Counter*>(user);
        if (type != FRAME_TYPE_VIDEO) return 0;
        self->copy.assign(data, data + length);
        const DWORD now = GetTickCount();
        // The post-increment yields the old count, so this is true for the second frame. Timing
        // starts there and leaves out the wait between preview and playback.
        if (self->frames++ == 1) self->first = now;  // after the preview frame
        self->last = now;
        return 0;
    }
    // main takes this call as the end of the clip. Returning null names no further file.
    static char* OnNext(int, long&, long&, FRAME_TYPE&, void* user) {
        static_cast<Counter*>(user)->ended = true;
        return nullptr;
    }
};

}  // namespace

int main() {
    SetProcessAffinityMask(GetCurrentProcess(), kTwoCores);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "framedeck-bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);

    for (const Clip& clip : kClips) {
        const std::string path = folder + clip.name;
        // Clips from an earlier run are reused by name, so a changed `make` string has no effect
        // until the old file is deleted.
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        std::string output;
        if (!RunFfmpeg(std::string(clip.make) + " -y \"" + path + "\"", &output)) {
            std::fprintf(stderr, "cannot make %s:\n%s\n", clip.name, output.c_str());
            return 1;
        }
    }

    if (DEruzir::prepare_all() < 0) return 1;
    DEruzir players[4];
    Counter counters[4];
    // Taken after prepare_all, so the library's setup isn't charged to the players, while
    // start_editor is.
    const double cpuBefore = ProcessCpuSeconds(GetCurrentProcess());
    const DWORD wallBefore = GetTickCount();
    for (int i = 0; i < 4; ++i) {
        // Registered before start_editor so that the preview frame is counted too; the `frames -
        // 2` below relies on it.
        players[i].register_callback(&Counter::OnNext, nullptr, &Counter::OnFrame, &counters[i]);
        const std::string path = folder + kClips[i].name;
        if (players[i].start_editor(21 + i, path.c_str(), true, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO,
                                    kClips[i].width, kClips[i].height, kClips[i].format, false) != 0) {
            std::fprintf(stderr, "cannot play %s\n", path.c_str());
            return 1;
        }
    }
    // The limit of 40 s runs from wallBefore and is shared by all four players, not granted to
    // each in turn.
    for (Counter& c : counters)
        while (!c.ended && GetTickCount() - wallBefore < 4000u * kSeconds) Sleep(20);
    // Read before stop_editor, which keeps the teardown out of the figure.
    const double playerCpu = ProcessCpuSeconds(GetCurrentProcess()) - cpuBefore;
    const double wall = (GetTickCount() - wallBefore) / 1000.0;
    for (DEruzir& p : players) p.stop_editor();
    DEruzir::clear_all();

    int playerFrames = 0;
    double slowestFps = 1e9;
    std::printf("framedeck: four players on two cores, %.1f s wall\n", wall);
    for (int i = 0; i < 4; ++i) {
        const int frames = counters[i].frames;
        playerFrames += frames;
        const double span = (counters[i].last - counters[i].first) / 1000.0;
        // Without the preview there are frames - 1 frames, and between them frames - 2 intervals:
        // 251 callbacks spanning 9.96 s give 249 / 9.96 = 25 frames/s.
        const double fps = span > 0 ? (frames - 2) / span : 0;
        slowestFps = std::min(slowestFps, fps);
        std::printf("  %-12s %4d x %-4d %-7s %4d frames  %5.1f frames/s\n", kClips[i].name, kClips[i].width,
                    kClips[i].height, kClips[i].ffmpeg_format, frames, fps);
    }
    const double playerMsPerFrame = playerCpu * 1000.0 / playerFrames;
    std::printf("  CPU %.2f s, %.2f ms per frame\n", playerCpu, playerMsPerFrame);

    // FFmpeg's command line: the same files to the same formats in one run,
    // as fast as it can and paced in real time (-re) as the players are.
    // The raw video encoder hands each converted frame on with one copy, as
    // the player's receiver makes one.
    bool met = true;
    for (const bool paced : {false, true}) {
        std::string arguments = "-benchmark";
        // -re is an input option that applies to the next -i, so it is repeated for every clip.
        for (const Clip& clip : kClips) arguments += std::string(paced ? " -re" : "") + " -i \"" + folder + clip.name + "\"";
        // One null output per clip, so FFmpeg decodes and converts all four in the same process
        // and writes no file.
        for (int i = 0; i < 4; ++i)
            arguments += " -map " + std::to_string(i) + ":v -sws_flags fast_bilinear -pix_fmt " +
                         kClips[i].ffmpeg_format + " -c:v rawvideo -f null NUL";
        std::string output;
        if (!RunFfmpeg(arguments, &output)) {
            std::fprintf(stderr, "ffmpeg -benchmark failed:\n%s\n", output.c_str());
            return 1;
        }
        double utime = 0, stime = 0, rtime = 0;
        // Searches from the end because the totals are printed when the run finishes, after any
        // other log text.
        const size_t at = output.rfind("bench: utime=");
        if (at == std::string::npos ||
            std::sscanf(output.c_str() + at, "bench: utime=%lfs stime=%lfs rtime=%lfs", &utime, &stime, &rtime) != 3) {
            std::fprintf(stderr, "no figures from ffmpeg -benchmark:\n%s\n", output.c_str());
            return 1;
        }
        // Computed as 4 x 25 x 10 = 1000 frames rather than read from FFmpeg's output, so it holds
        // only for clips of that rate and length.
        const int ffmpegFrames = 4 * 25 * kSeconds;
        const double ffmpegMsPerFrame = (utime + stime) * 1000.0 / ffmpegFrames;
        const double ratio = playerMsPerFrame / ffmpegMsPerFrame;
        // Both the unpaced and the paced run must pass. At 5.0 ms per frame for FFmpeg, the player
        // may use up to 5.75 ms.
        met = met && ratio <= 1.15;
        std::printf("ffmpeg -benchmark%s: %d frames, CPU %.2f s, %.2f ms per frame, %.1f s wall (%.0f frames/s); "
                    "player / ffmpeg CPU per frame: %.2f\n",
                    paced ? " -re" : "", ffmpegFrames, utime + stime, ffmpegMsPerFrame, rtime,
                    rtime > 0 ? ffmpegFrames / rtime : 0.0, ratio);
    }
    std::printf("player CPU per frame within 15 %% of ffmpeg's: %s\n", met ? "met" : "missed");
    // The slowest player decides. The bound of 24.5 leaves 2 % for the coarse steps of
    // GetTickCount and for scheduling.
    std::printf("real time (25 frames/s for each of the four): %s (slowest %.1f)\n",
                slowestFps >= 24.5 ? "met" : "missed", slowestFps);
    // A missed target is only printed. The exit code is 1 when something could not be prepared,
    // played, run or parsed.
    return 0;
}
