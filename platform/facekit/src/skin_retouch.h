// The skin effects of the beauty item on one face: edge-preserving smoothing of
// the luma (a guided filter whose coefficients are computed on a coarse grid),
// whitening and ruddiness, weighted by the face's skin mask.
#pragma once

#include <vector>

#include "beauty_params.h"
#include "face_masks.h"
#include "mask_grid.h"
#include "skin_model.h"

namespace facekit {

class SkinRetouch {
public:
    // frame: width x height B, G, R, A, changed in place. skin: the skin colour
    // weights when skin detection is on, else null.
    void Apply(unsigned char* frame, int width, int height, const FaceMasks& masks, float eyeDistance,
               const BeautyParams& params, const SkinTable* skin);

private:
    void GuidedFilter(const unsigned char* frame, int width, const FaceMasks& masks, float eyeDistance,
                      const BeautyParams& params);

    Grid mean_, meanSq_, a_, b_;
    std::vector<float> rowMask_, rowA_, rowB_;
    std::vector<int> columnSum_, columnSquares_;
};

}  // namespace facekit
