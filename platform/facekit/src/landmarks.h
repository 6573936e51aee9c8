// The kit's 75 face points: dlib's 68 and seven of its own (see facekit.h).
#pragma once

#include "geometry.h"

namespace facekit {

constexpr int kDlibPoints = 68;
constexpr int kFacePoints = 75;

// Indexes of the kit's own points.
enum : int {
    kLeftPupil = 68,
    kRightPupil = 69,
    kForeheadLeft = 70,
    kForeheadCentre = 71,
    kForeheadRight = 72,
    kMouthCentre = 73,
    kFaceCentre = 74,
};

struct Landmarks {
    Vec2 p[kFacePoints];

    // Fills the kit's own points from dlib's 68.
    void Complete();

    float EyeDistance() const { return Distance(p[kLeftPupil], p[kRightPupil]); }
    // The face's roll: the angle of the line from the left to the right pupil.
    float Roll() const;
    // Unit vectors along the eye line (to the right pupil) and down the face.
    Vec2 Across() const;
    Vec2 Down() const;
};

}  // namespace facekit
