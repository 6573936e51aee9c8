// The kit's cost per camera frame under Wine on one core: 250 frames of the
// moving, scaling, turning portrait with every beauty parameter and a prop on,
// against dlib used plainly on the same frames (half-size detection and the 68
// landmarks every frame). Also the kit's start-up (the landmark model's load).
#include <windows.h>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "face_fixture.h"
#include "kit_session.h"

using namespace facetest;

namespace {

constexpr int kFrames = 250;

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

struct Figures {
    double median, worst;
};

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return Figures{ms[ms.size() / 2], ms.back()};
}

Picture FrameAt(const Picture& portrait, int i) {
    Picture frame = GreyFrame();
    DrawPhoto(portrait, MovingPortrait(portrait, i), frame);
    return frame;
}

// The kit as the studio uses it: every beauty parameter, a prop and its companion.
std::vector<int> StudioItems(const KitSession& kit) {
    const int beauty = kit.ItemFromPack(4);
    const struct {
        const char* name;
        double value;
    } params[] = {{"blur_level", 6},        {"heavy_blur", 1},      {"blur_blend_ratio", 0.3}, {"skin_detect", 1},
                  {"color_level", 0.8},     {"red_level", 0.6},     {"eye_bright", 0.5},       {"tooth_whiten", 0.5},
                  {"cheek_thinning", 0.5},  {"intensity_chin", 0.3}, {"intensity_forehead", 0.3},
                  {"eye_enlarging", 0.5},   {"intensity_nose", 0.3}, {"intensity_mouth", 0.3}, {"face_shape", 4},
                  {"face_shape_level", 1},  {"filter_level", 0.7}};
    for (const auto& p : params) kit.Fu().fuItemSetParamd(beauty, p.name, p.value);
    kit.Fu().fuItemSetParams(beauty, "filter_name", "warm");
    return {beauty, kit.ItemFromPropFile(PacksFolder() + "QelShaderEff/qelmora.enqel"), kit.ItemFromPack(3)};
}

Figures KitPerFrame(const KitSession& kit, const Picture& portrait, int& tracked) {
    const std::vector<int> items = StudioItems(kit);
    kit.Fu().fuSetMaxFaces(4);
    // Running already: the face is tracked when the measured frames begin.
    kit.TrackUntil(FrameAt(portrait, 0), 1, 30);
    std::vector<double> ms;
    tracked = 0;
    for (int i = 0; i < kFrames; ++i) {
        Picture frame = FrameAt(portrait, i);
        const double start = Now();
        kit.Fu().fuRenderItemsEx2(0, frame.pixels.data(), 0, frame.pixels.data(), frame.width, frame.height, i,
                                  items.data(), int(items.size()), 0x11F0, nullptr);
        ms.push_back(Now() - start);
        tracked += kit.Fu().fuIsTracking() > 0;
    }
    return Summarise(ms);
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
    std::printf("facekit_bench: kit start-up (DLL load, landmark model, set-up) %.2f s, of it fuSetup %.2f s\n",
                (Now() - load) / 1000, kit.SetupSeconds());
    int tracked = 0, found = 0;
    const Figures ours = KitPerFrame(kit, portrait, tracked);
    const Figures peer = DlibPerFrame(portrait, found);
    std::printf("facekit_bench: kit, tracking + beauty (all parameters) + prop, %d frames (face tracked in %d): "
                "median %.1f ms, worst %.1f ms (goals: 20, 30)\n",
                kFrames, tracked, ours.median, ours.worst);
    std::printf("facekit_bench: dlib alone (half-size detection + 68 landmarks every frame, %d faces landmarked): "
                "median %.1f ms, worst %.1f ms\n",
                found, peer.median, peer.worst);
    std::printf("facekit_bench: kit median / dlib median = %.2f (goal: at most 0.5)\n", ours.median / peer.median);
    return 0;
}
