// The landmark-driven warps of the beauty item on one face: the warp mesh's
// pushes and bulges, summed into an offset field on a coarse grid and applied by
// resampling the face's part of the frame.
#pragma once

#include <utility>
#include <vector>

#include "face_model.h"
#include "landmarks.h"
#include "mask_grid.h"

namespace facekit {

class FaceWarp {
public:
    // strengths: the effective value of each warp parameter (0 = none).
    void Apply(unsigned char* frame, int width, int height, const Landmarks& face, const std::vector<WarpEntry>& mesh,
               const float strengths[kWarpParameterCount]);

private:
    struct Control {
        WarpKind kind;
        Vec2 centre;
        float radius;
        Vec2 push;        // Push
        float magnify;    // Bulge
    };

    std::vector<Control> controls_;
    Grid dx_, dy_;
    std::vector<unsigned char> copy_;
    std::vector<float> rowDx_, rowDy_;
    std::vector<std::pair<int, int>> rowSpan_;
};

}  // namespace facekit
