// The picture's levels as light on the camera's sensor. A camera mixes the light
// of a subject's edge with the screen's before its tone curve, so an edge pixel
// is a blend of the two in light, not on the picture's levels: dark hair mixed
// with a bright screen looks brighter than the levels' midpoint, fair hair
// darker. The curve is taken as a plain power (cameras differ; between the
// levels themselves and a broadcast curve's light), on the levels' own scale.
#pragma once

namespace vistamat {

constexpr double kCameraPower = 1.6;
// Entries of the table: one per level, and the last once more, so that a level
// between 254 and 255 interpolates without a test.
constexpr int kCameraLightEntries = 257;
// Entry v is 255 * (v / 255) ^ kCameraPower.
const float* CameraLightTable();

}  // namespace vistamat
