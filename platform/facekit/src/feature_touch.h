// The eye and teeth effects of the beauty item on one face.
#pragma once

#include "face_masks.h"

namespace facekit {

// Brighter eyes with more contrast between iris and white, inside the eye outlines.
void BrightenEyes(unsigned char* frame, int width, const FaceMasks& masks, float level);
// Lighter, less yellow teeth: light pixels inside the lips move towards a
// brighter grey; the dark inside of the mouth is left.
void WhitenTeeth(unsigned char* frame, int width, const FaceMasks& masks, float level);

}  // namespace facekit
