// The picture's levels as light on the camera's sensor. A camera mixes the light
// of a subject's edge with the screen's before its tone curve, so an edge pixel
// is a blend of the two in light, not on the picture's levels: dark hair mixed
// with a bright screen looks brighter than the levels' midpoint, fair hair
// darker. Unknown, the curve is taken as a plain power (cameras differ; between
// the levels themselves and a broadcast curve's light), on the levels' own
// scale. A camera whose shadows show the offset below black that a broadcast
// curve stands on (ScreenMap::ShadowOffset) is taken at its word where strands
// mix with the screen (KeyParams::strandLight): its light there is the
// broadcast curve's, the power over that offset.
#pragma once

#include <array>

namespace vistamat {

constexpr double kCameraPower = 1.6;
// A broadcast curve: levels are 1.099 x light ^ 0.45 - 0.099 of full scale
// above its knee, a power of 1 / 0.45 over an offset of 0.099 of full scale.
constexpr double kBroadcastPower = 1 / 0.45;
constexpr double kBroadcastOffset = 0.099 * 255;
// Entries of the table: one per level, and the last once more, so that a level
// between 254 and 255 interpolates without a test.
constexpr int kCameraLightEntries = 257;
// Entry v is 255 * (v / 255) ^ kCameraPower.
const float* CameraLightTable();

// The light table of a camera whose shadows move the screen's colour toward
// `offset` levels below black: the plain power where none is seen, the
// broadcast curve's light from its offset on, and between the two as far as
// the offset reaches toward the broadcast's. Entry 0 is 0 and entry 255 is 255.
class CameraLight {
public:
    // Rebuilds the table when the offset changed.
    void Follow(float offset);
    const float* Table() const { return offset_ > 0 ? table_.data() : CameraLightTable(); }

private:
    float offset_ = 0;
    std::array<float, kCameraLightEntries> table_{};
};

}  // namespace vistamat
