/*
 * Holds the name tables for the beauty item and the small amount of bookkeeping a slot does on its
 * own kit items.
 */
#include "qel_shader.h"

namespace QelmoraExampleSpace {

const BeautyValue kBeautyValues[kBeautyValueCount] = {
    {"color_level", 0.0f},        {"blur_level", 0.0f},         {"cheek_thinning", 0.0f},
    {"eye_enlarging", 0.0f},      {"face_shape_level", 0.99f},  {"red_level", 0.6f},
    {"blur_blend_ratio", 0.0f},   {"eye_bright", 0.0f},         {"tooth_whiten", 0.0f},
    {"intensity_forehead", 0.0f}, {"intensity_chin", 0.0f},     {"intensity_nose", 0.0f},
    {"intensity_mouth", 0.0f},
};

const char* const kFilterNames[kFilterCount] = {"origin", "delta", "electric", "slowlived", "tokyo", "warm"};

// The position is the caller's index, so 4 means blur_level; kBeautyValues has another order.
const char* const kBeautyParameters[kBeautyParameterCount] = {
    "cheek_thinning", "intensity_chin", "intensity_forehead", "eye_enlarging", "blur_level",
    "color_level",    "red_level",      "skin_detect",        "heavy_blur",
};

QelShader::QelShader() {
    for (int i = 0; i < kBeautyValueCount; ++i) beauty[i] = kBeautyValues[i].initial;
}

int QelShader::CurrentPropItem() const {
    auto it = propCache.find(currentProp);
    return it == propCache.end() ? 0 : it->second;
}

// currentProp keeps its name, so CurrentPropItem finds no cache entry and returns 0 until a prop
// is selected again.
void QelShader::ForgetItems() {
    beautyItem = extraItem = companionItem = 0;
    propCache.clear();
}

}  // namespace QelmoraExampleSpace
