/*
 * Turns picture levels into light through 257-entry tables: one shared table holds the plain
 * power, and each CameraLight has its own, which Follow refills only when the offset changes.
 */
#include "camera_light.h"

#include <algorithm>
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

void CameraLight::Follow(float offset) {
    offset = std::max(offset, 0.0f);
    if (offset == offset_) return;
    offset_ = offset;
    // The old entries may stay, since Table() returns the shared table at offset 0.
    if (offset <= 0) return;
    const double o = offset;
    const double power = kCameraPower + (kBroadcastPower - kCameraPower) * std::min(1.0, o / kBroadcastOffset);
    // Subtracting the curve's value at level 0 and dividing by 1 - black pins both ends of the
    // scale.
    const double black = std::pow(o / (255 + o), power);
    for (int v = 0; v < 256; ++v)
        table_[v] = static_cast<float>(255.0 * (std::pow((v + o) / (255 + o), power) - black) / (1 - black));
    table_[256] = table_[255];
}

}  // namespace vistamat
