/*
 * Holds the fixed sets of corner positions for the caption layers and maps an engine layer number
 * to its corner within one set.
 */
#include "layer_layout.h"

namespace glyphstage {

const LayerLayout kLandscapeLayout = {{420, 200}, {150, 900}, {1520, 150}, {100, 730}, {100, 800}, {820, 880}};
const LayerLayout kPortraitLayout = {{0, 200}, {150, 1700}, {830, 210}, {70, 1200}, {70, 1300}, {10, 1420}};
const LayerLayout kCaptionSwitchLayout = {{210, 200}, {150, 900}, {1520, 150}, {0, 0}, {0, 0}, {0, 0}};

LayerPosition LayerLayout::Of(int layer) const {
    switch (layer) {
    case 2: return titleBar;
    case 3: return singleLine;
    case 4: return titleColumn;
    case 5: return countdown;
    case 6: return topLine;
    // Any number other than 2 to 6 gets layer 7's corner.
    default: return bottomLine;
    }
}

}  // namespace glyphstage
