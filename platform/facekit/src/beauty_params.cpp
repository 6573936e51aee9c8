/*
 * Turns named settings into limited values and those into the final warp strengths. Set stores one
 * setting at a time; EffectiveWarps combines the stored warps, face shape and level afresh on each
 * call, so settings with different names can arrive in any order.
 */
#include "beauty_params.h"

#include <algorithm>
#include <cmath>

namespace facekit {

namespace {

// std::clamp would let NaN through, so any value that is not finite becomes the lower bound, even
// plus infinity.
float Clamp(double v, float lo, float hi) {
    if (!std::isfinite(v)) return lo;
    return std::clamp(float(v), lo, hi);
}

// The order must match WarpParameter: Set stores by position in this table, while EffectiveWarps
// replaces entries by enum value.
const char* const kWarpNames[kWarpParameterCount] = {"cheek_thinning", "intensity_chin", "intensity_forehead",
                                                     "eye_enlarging",  "intensity_nose", "intensity_mouth"};

}  // namespace

bool BeautyParams::Set(const std::string& name, double value) {
    if (name == "blur_level") blurLevel = Clamp(value, 0, 10);
    else if (name == "heavy_blur") heavyBlur = value > 0.5;
    else if (name == "blur_blend_ratio") blurBlendRatio = Clamp(value, 0, 1);
    else if (name == "skin_detect") skinDetect = value > 0.5;
    else if (name == "color_level") colorLevel = Clamp(value, 0, 2);
    else if (name == "red_level") redLevel = Clamp(value, 0, 1.5f);
    else if (name == "eye_bright") eyeBright = Clamp(value, 0, 1);
    else if (name == "tooth_whiten") toothWhiten = Clamp(value, 0, 1);
    else if (name == "face_shape_level") faceShapeLevel = Clamp(value, 0, 1);
    else if (name == "face_shape") faceShape = int(std::lround(Clamp(value, 0, 4)));
    else if (name == "filter_level") filterLevel = Clamp(value, 0, 1);
    else if (name == "is_opengl_es" || name == "facewarp_version") return true;  // without effect
    else {
        for (int i = 0; i < kWarpParameterCount; ++i) {
            if (name == kWarpNames[i]) {
                warp[i] = Clamp(value, 0, 1.5f);
                return true;
            }
        }
        return false;
    }
    return true;
}

void BeautyParams::EffectiveWarps(float out[kWarpParameterCount], const float presets[4][2]) const {
    for (int i = 0; i < kWarpParameterCount; ++i) out[i] = warp[i];
    // Shapes 0 to 3 index the presets and replace two warps in the output only, so the caller's
    // own values return with shape 4.
    if (faceShape < 4) {
        out[int(WarpParameter::CheekThinning)] = presets[faceShape][0];
        out[int(WarpParameter::EyeEnlarging)] = presets[faceShape][1];
    }
    // The level scales presets too: 0.6 at level 0.5 gives 0.3.
    for (int i = 0; i < kWarpParameterCount; ++i) out[i] *= faceShapeLevel;
}

}  // namespace facekit
