// The video panel's four saved layouts: section "CamPos1" to "CamPos4" of
// ".//SetInfo.ini", each key a "%g" text.
#pragma once

#include <optional>

struct CameraPreset {
    double scaleX = 0.0, scaleY = 0.0;    // "x", "y": camera scale
    double offsetX = 0.0, offsetY = 0.0;  // "sx", "sy": camera offset
    double roleX = 0.0, roleY = 0.0;      // "scamx", "scamy": person position (whole numbers)
    double roleScale = 0.0;               // "scamk": person scale (float precision)
};

// Nothing for a layout that was never saved (a key of it is missing): loading
// zeros would scale the camera picture and the person down to nothing.
std::optional<CameraPreset> ReadCameraPreset(int number);
void WriteCameraPreset(int number, const CameraPreset& preset);
