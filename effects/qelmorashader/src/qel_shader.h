// One face-effect state of the adapter (a "slot"): the kit items made for it,
// its switches and beauty values, and the props loaded so far.
#pragma once

#include <map>
#include <string>

namespace QelmoraExampleSpace {

// Beauty values handed to the beauty item at Init, in this order.
struct BeautyValue {
    const char* name;
    float initial;
};
constexpr int kBeautyValueCount = 13;
extern const BeautyValue kBeautyValues[kBeautyValueCount];

// Filter names of the beauty item; the slot's filterIndex picks one.
constexpr int kFilterCount = 6;
extern const char* const kFilterNames[kFilterCount];

// Parameters set by Qelmoralib_SetQelmoraShaderBeauty, by index.
constexpr int kBeautyParameterCount = 9;
extern const char* const kBeautyParameters[kBeautyParameterCount];

class QelShader {
public:
    QelShader();

    bool enabled = false;
    std::map<std::string, int> propCache;  // prop name as given -> kit item
    std::string currentProp;
    int faceShape = 3;
    int beautyItem = 0;
    int extraItem = 0;
    int companionItem = 0;
    int width = 0;
    int height = 0;
    bool landmarksVisible = false;
    int beautyVisible = 1;
    int propVisible = 1;
    int filterIndex = 0;
    float beauty[kBeautyValueCount];
    int maxFaces = 4;
    int frameCounter = 0;
    // Init reached the kit: its items were made for this slot, so frames go
    // through the kit. Without it frames pass unchanged.
    bool attachedToKit = false;

    // The kit item of the current prop, 0 when there is none.
    int CurrentPropItem() const;
    // Forgets every kit item (they were destroyed in the kit).
    void ForgetItems();
};

}  // namespace QelmoraExampleSpace
