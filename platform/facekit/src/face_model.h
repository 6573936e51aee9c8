// The face-model package (fuLoadAnimModel): the mean face shape and the warp mesh.
#pragma once

#include <vector>

#include "geometry.h"
#include "landmarks.h"
#include "package.h"

namespace facekit {

enum class WarpParameter : int {
    CheekThinning = 0,
    Chin = 1,
    Forehead = 2,
    EyeEnlarging = 3,
    Nose = 4,
    Mouth = 5,
};
constexpr int kWarpParameterCount = 6;

enum class WarpKind : int {
    Push = 0,   // moves the control point towards (or, with a negative strength, away from) the target point
    Bulge = 1,  // magnifies about the control point
};

struct WarpEntry {
    WarpParameter parameter = WarpParameter::CheekThinning;
    WarpKind kind = WarpKind::Push;
    int a = 0, b = 0, target = 0;  // landmark indexes (0-74)
    float radius = 0;              // eye distances
    float strength = 0;            // eye distances (push) or magnification share (bulge) at parameter 1
    float blend = 0;               // control point = a + (b - a) * blend
};

struct FaceModel {
    Vec2 mean[kDlibPoints];
    std::vector<WarpEntry> warps;

    // From a face-model package; false (nothing changed) when it is malformed.
    bool Read(const Package& package);
};

}  // namespace facekit
