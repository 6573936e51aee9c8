// What one frame works with: the lyric, the layers it draws into, and the song time.
#pragma once

#include "layer_sink.h"
#include "lyric_tables.h"

namespace glyphstage {

struct FrameContext {
    const LyricTables& tables;
    LayerSink& sink;
    int timeMs;
};

}  // namespace glyphstage
