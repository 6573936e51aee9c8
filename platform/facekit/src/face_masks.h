// Where the beauty effects act on one face, as soft masks built from its
// landmarks: the skin region (without eyes, brows and lips), the eyes and the
// teeth.
#pragma once

#include "landmarks.h"
#include "mask_grid.h"

namespace facekit {

struct FaceMasks {
    Grid skin;   // skin effects: the face (or, for skin detection, face, forehead and neck)
    Grid eyes;   // inside the eye outlines
    Grid teeth;  // inside the lips
    // The frame pixels each mask covers (clipped to the frame).
    struct Area {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool Empty() const { return right <= left || bottom <= top; }
    };
    Area skinArea, eyesArea, teethArea;

    // wide: the larger region used with skin detection.
    void Build(const Landmarks& face, bool wide, int frameWidth, int frameHeight);
};

}  // namespace facekit
