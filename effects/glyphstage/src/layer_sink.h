// Where the renderer's pictures go: the keying engine's caption layers. The frames
// talk to this interface so that one frame can be checked against a record of the
// calls as well as against the engine's canvas.
#pragma once

#include <cstdint>

#include "picture.h"

namespace glyphstage {

// The engine's caption layer numbers.
enum CaptionLayer {
    kTitleBarLayer = 2,     // horizontal title caption, 1080 x 300
    kSingleLineLayer = 3,   // single-line lyric, 1000 x 80
    kTitleColumnLayer = 4,  // vertical title caption, 180 x 720
    kCountdownLayer = 5,    // count-down strip, 350 x 70
    kTopLineLayer = 6,      // top lyric line, 1000 x 80
    kBottomLineLayer = 7,   // bottom lyric line, 1000 x 80
};

class LayerSink {
public:
    virtual ~LayerSink() = default;
    // The engine copies the first `columns` columns of every row and keeps the
    // rest of the layer's picture; the buffer stays the caller's.
    virtual void Copy(int layer, int width, int height, int columns, const uint8_t* bgra) = 0;
    virtual void Show(int layer, bool on) = 0;
    virtual void Place(int layer, int x, int y, bool show) = 0;

    void Copy(int layer, const Picture& picture, int columns) {
        Copy(layer, picture.Width(), picture.Height(), columns, picture.Data());
    }
    void CopyWhole(int layer, const Picture& picture) { Copy(layer, picture, picture.Width()); }
};

// The sink that calls Vistamat1080.
LayerSink& EngineLayerSink();

}  // namespace glyphstage
