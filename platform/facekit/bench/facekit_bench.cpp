// The kit's cost per camera frame under Wine on one core: 250 frames of the
// moving, scaling, turning portrait with every beauty parameter and a prop on,
// against dlib used plainly on the same frames (half-size detection and the 68
// landmarks every frame). Also the kit's start-up and when its landmark model is read,
// each frame's thread CPU time beside its wall time (the machine may be shared),
// and where the time goes: the kit's stages, frame by frame, in a second run of
// the kit's code linked in.
#include <windows.h>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "face_fixture.h"
#include "kit.h"
#include "kit_session.h"
#include "stage_clock.h"

using namespace facetest;

namespace {

constexpr int kFrames = 250;

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Under Wine, GetThreadTimes counts in the kernel's 10 ms ticks: too coarse for
// a frame. There the thread's CPU clock is asked of the Linux kernel directly
// (clock_gettime with CLOCK_THREAD_CPUTIME_ID).
bool UnderWine() {
    static const bool wine = ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

double LinuxThreadCpu() {
    long long ts[2] = {0, 0};
    long long result;
    asm volatile("syscall" : "=a"(result) : "a"(228LL), "D"(3LL), "S"(ts) : "rcx", "r11", "memory");
    return result == 0 ? double(ts[0]) * 1e3 + double(ts[1]) / 1e6 : 0;
}

// This thread's CPU time (user and kernel), in ms.
double CpuNow() {
    if (UnderWine()) return LinuxThreadCpu();
    FILETIME created, exited, kernel, user;
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

struct Figures {
    double median, worst;
};

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return Figures{ms[ms.size() / 2], ms.back()};
}

// Wall and CPU time of each measured frame.
struct FrameTimes {
    std::vector<double> wall, cpu;
    double start = 0, cpuStart = 0;
    void Begin() {
        cpuStart = CpuNow();
        start = Now();
    }
    void End() {
        wall.push_back(Now() - start);
        cpu.push_back(CpuNow() - cpuStart);
    }
};

Picture FrameAt(const Picture& portrait, int i) {
    Picture frame = GreyFrame();
    DrawPhoto(portrait, MovingPortrait(portrait, i), frame);
    return frame;
}

// Every beauty parameter on, as the studio may set them.
const struct {
    const char* name;
    double value;
} kStudioParams[] = {{"blur_level", 6},        {"heavy_blur", 1},      {"blur_blend_ratio", 0.3}, {"skin_detect", 1},
                  {"color_level", 0.8},     {"red_level", 0.6},     {"eye_bright", 0.5},       {"tooth_whiten", 0.5},
                  {"cheek_thinning", 0.5},  {"intensity_chin", 0.3}, {"intensity_forehead", 0.3},
                  {"eye_enlarging", 0.5},   {"intensity_nose", 0.3}, {"intensity_mouth", 0.3}, {"face_shape", 4},
                  {"face_shape_level", 1},  {"filter_level", 0.7}};

// The kit as the studio uses it: every beauty parameter, a prop and its companion.
std::vector<int> StudioItems(const KitSession& kit) {
    const int beauty = kit.ItemFromPack(4);
    for (const auto& p : kStudioParams) kit.Fu().fuItemSetParamd(beauty, p.name, p.value);
    kit.Fu().fuItemSetParams(beauty, "filter_name", "warm");
    return {beauty, kit.ItemFromPropFile(PacksFolder() + "QelShaderEff/qelmora.enqel"), kit.ItemFromPack(3)};
}

FrameTimes KitPerFrame(const KitSession& kit, const Picture& portrait, int& tracked) {
    const std::vector<int> items = StudioItems(kit);
    kit.Fu().fuSetMaxFaces(4);
    // Running already: the face is tracked when the measured frames begin.
    kit.TrackUntil(FrameAt(portrait, 0), 1, 30);
    FrameTimes times;
    tracked = 0;
    for (int i = 0; i < kFrames; ++i) {
        Picture frame = FrameAt(portrait, i);
        times.Begin();
        kit.Fu().fuRenderItemsEx2(0, frame.pixels.data(), 0, frame.pixels.data(), frame.width, frame.height, i,
                                  items.data(), int(items.size()), 0x11F0, nullptr);
        times.End();
        tracked += kit.Fu().fuIsTracking() > 0;
    }
    return times;
}

// The same run through the kit's code linked in, with its stages timed.
void StagesPerFrame(const KitSession& session, const Picture& portrait) {
    facekit::Kit kit;
    const std::string folder = PacksFolder();
    kit.SetModelFolder(std::wstring(folder.begin(), folder.end()));
    if (kit.Setup(session.Package(1), session.PackageSize(1)) == 0 ||
        kit.LoadFaceModel(session.Package(2), session.PackageSize(2)) == 0) {
        std::printf("facekit_bench: the linked-in kit did not set up; no stage figures\n");
        return;
    }
    const int beauty = kit.CreateItem(session.Package(4), session.PackageSize(4));
    for (const auto& p : kStudioParams) kit.SetNumber(beauty, p.name, p.value);
    kit.SetText(beauty, "filter_name", "warm");
    const std::vector<unsigned char> prop = ReadFile(PacksFolder() + "QelShaderEff/qelmora.enqel");
    const int items[] = {beauty, kit.CreateItem(prop.data() + 2096, int(prop.size()) - 2096),
                         kit.CreateItem(session.Package(3), session.PackageSize(3))};
    kit.SetMaxFaces(4);
    Picture first = FrameAt(portrait, 0);
    for (int i = 1; i <= 30 && kit.Tracking() == 0; ++i) {
        Picture work = first;
        kit.Render(0, work.pixels.data(), 0, work.pixels.data(), work.width, work.height, i, nullptr, 0);
    }
    constexpr int kStages = int(facekit::Stage::Count);
    std::vector<facekit::StageTimes> stages(kFrames);
    FrameTimes times;
    for (int i = 0; i < kFrames; ++i) {
        Picture frame = FrameAt(portrait, i);
        facekit::SetStageTimes(&stages[i]);
        times.Begin();
        kit.Render(0, frame.pixels.data(), 0, frame.pixels.data(), frame.width, frame.height, i, items, 3);
        times.End();
        facekit::SetStageTimes(nullptr);
    }
    std::printf("facekit_bench: the kit's stages (ms of wall time a frame: mean, median, worst; frames with any)\n");
    for (int k = 0; k < kStages; ++k) {
        std::vector<double> ms;
        double sum = 0;
        int with = 0;
        for (const auto& s : stages) {
            ms.push_back(s.ms[k]);
            sum += s.ms[k];
            with += s.ms[k] > 0;
        }
        const Figures f = Summarise(ms);
        std::printf("  %-17s %6.2f %6.2f %6.2f  %3d\n", facekit::StageTimes::Name(facekit::Stage(k)), sum / kFrames,
                    f.median, f.worst, with);
    }
    // The slowest frames and what they did.
    std::vector<int> order(kFrames);
    for (int i = 0; i < kFrames; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return times.wall[a] > times.wall[b]; });
    for (int n = 0; n < 4; ++n) {
        const int i = order[n];
        std::printf("  frame %3d: %.1f ms (CPU %.1f):", i, times.wall[i], times.cpu[i]);
        for (int k = 0; k < kStages; ++k) {
            if (stages[i].ms[k] >= 0.05) std::printf(" %s %.1f,", facekit::StageTimes::Name(facekit::Stage(k)), stages[i].ms[k]);
        }
        std::printf("\n");
    }
}

Figures DlibPerFrame(const Picture& portrait, int& found) {
    dlib::shape_predictor predictor;
    dlib::deserialize(PacksFolder() + "shape_predictor_68_face_landmarks.dat") >> predictor;
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::array2d<unsigned char> half;
    std::vector<double> ms;
    found = 0;
    for (int i = 0; i < kFrames; ++i) {
        const Picture frame = FrameAt(portrait, i);
        const double start = Now();
        half.set_size(frame.height / 2, frame.width / 2);
        for (long y = 0; y < half.nr(); ++y) {
            for (long x = 0; x < half.nc(); ++x) {
                const unsigned char* p = frame.At(int(2 * x), int(2 * y));
                half[y][x] = (unsigned char)((p[2] * 77 + p[1] * 150 + p[0] * 29) >> 8);
            }
        }
        const std::vector<dlib::rectangle> faces = detector(half);
        for (const dlib::rectangle& face : faces) {
            const dlib::full_object_detection shape = predictor(half, face);
            found += shape.num_parts() == 68;
        }
        ms.push_back(Now() - start);
    }
    return Summarise(ms);
}

}  // namespace

int main() {
    // One core, as the benchmark's goals are stated for.
    ::SetProcessAffinityMask(::GetCurrentProcess(), 1);
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    if (portrait.width == 0) {
        std::printf("facekit_bench: the test photos are missing (%s)\n", FacesFolder().c_str());
        return 1;
    }
    const double load = Now();
    KitSession& kit = KitSession::Get();
    if (!kit.Ready()) {
        std::printf("facekit_bench: %s\n", kit.Error().c_str());
        return 1;
    }
    const double started = Now();
    // The first render waits for the landmark model, which set-up left to a thread of the kit.
    Picture grey = GreyFrame(64, 48);
    kit.Fu().fuRenderItemsEx2(0, grey.pixels.data(), 0, grey.pixels.data(), 64, 48, 0, nullptr, 0, 0, nullptr);
    std::printf("facekit_bench: kit start-up (DLL load, set-up) %.2f s, of it fuSetup %.2f s; landmark model read "
                "%.2f s after the start\n",
                (started - load) / 1000, kit.SetupSeconds(), (Now() - load) / 1000);
    int tracked = 0, found = 0;
    const FrameTimes kitTimes = KitPerFrame(kit, portrait, tracked);
    const Figures ours = Summarise(kitTimes.wall), oursCpu = Summarise(kitTimes.cpu);
    const Figures peer = DlibPerFrame(portrait, found);
    std::printf("facekit_bench: kit, tracking + beauty (all parameters) + prop, %d frames (face tracked in %d): "
                "median %.1f ms, worst %.1f ms (goals: 20, 30); thread CPU time median %.1f ms, worst %.1f ms\n",
                kFrames, tracked, ours.median, ours.worst, oursCpu.median, oursCpu.worst);
    std::printf("facekit_bench: dlib alone (half-size detection + 68 landmarks every frame, %d faces landmarked): "
                "median %.1f ms, worst %.1f ms\n",
                found, peer.median, peer.worst);
    std::printf("facekit_bench: kit median / dlib median = %.2f (goal: at most 0.5)\n", ours.median / peer.median);
    StagesPerFrame(kit, portrait);
    return 0;
}
