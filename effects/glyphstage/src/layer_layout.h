// Where the caption layers sit on the canvas (top-left corners).
#pragma once

namespace glyphstage {

struct LayerPosition {
    int x;
    int y;
};

struct LayerLayout {
    LayerPosition titleBar;     // layer 2
    LayerPosition singleLine;   // layer 3
    LayerPosition titleColumn;  // layer 4
    LayerPosition countdown;    // layer 5
    LayerPosition topLine;      // layer 6
    LayerPosition bottomLine;   // layer 7

    LayerPosition Of(int layer) const;
};

// A landscape picture, and the portrait canvas.
extern const LayerLayout kLandscapeLayout;
extern const LayerLayout kPortraitLayout;
// Where showing or hiding all captions puts layers 2 to 4 (layers 5 to 7 stay in
// the current layout).
extern const LayerLayout kCaptionSwitchLayout;

}  // namespace glyphstage
