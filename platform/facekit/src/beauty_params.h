// The beauty item's parameters by name, clamped to their ranges.
#pragma once

#include <string>

#include "face_model.h"

namespace facekit {

struct BeautyParams {
    float blurLevel = 0;       // "blur_level" 0-10
    bool heavyBlur = false;    // "heavy_blur"
    float blurBlendRatio = 0;  // "blur_blend_ratio" 0-1
    bool skinDetect = false;   // "skin_detect"
    float colorLevel = 0;      // "color_level" 0-2
    float redLevel = 0;        // "red_level" 0-1.5
    float eyeBright = 0;       // "eye_bright" 0-1
    float toothWhiten = 0;     // "tooth_whiten" 0-1
    float warp[kWarpParameterCount] = {};  // cheek_thinning, intensity_chin, ... 0-1.5
    float faceShapeLevel = 1;  // "face_shape_level" 0-1
    int faceShape = 4;         // "face_shape" 0-4
    float filterLevel = 1;     // "filter_level" 0-1

    // False for a name the beauty item does not have.
    bool Set(const std::string& name, double value);
    // The warp strengths in effect: presets or the values, times face_shape_level.
    void EffectiveWarps(float out[kWarpParameterCount], const float presets[4][2]) const;
};

}  // namespace facekit
