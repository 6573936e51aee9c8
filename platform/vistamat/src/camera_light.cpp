#include "camera_light.h"

#include <array>
#include <cmath>

namespace vistamat {

const float* CameraLightTable() {
    // Built once, outside the per-instruction-set kernels, so every set reads the same values.
    static const std::array<float, kCameraLightEntries> table = [] {
        std::array<float, kCameraLightEntries> t{};
        for (int v = 0; v < 256; ++v) t[v] = static_cast<float>(255.0 * std::pow(v / 255.0, kCameraPower));
        t[256] = t[255];
        return t;
    }();
    return table.data();
}

}  // namespace vistamat
