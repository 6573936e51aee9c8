// A recorder in place of the keying engine's functions the camera window calls:
// every call is kept, the automatic key answers what the test sets.
#pragma once

#include <array>
#include <vector>

#include "camera/engine_calls.h"

namespace camtest {

struct CurveCall {
    char channel;  // 'Y' brightness, 'R', 'G', 'B'
    int index;
    int value;
};

struct AutoKeyResult {
    bool blue;
    int high, low, rangeMax, rangeMin;
};

struct EngineRecord {
    std::vector<CurveCall> curves;
    // SetKeyPara's arguments: Max, Min, Bridge, CutTop, CutBottom, CutLeft, CutRight.
    std::vector<std::array<int, 7>> keyPara;
    std::vector<int> blueGreen, keyState, keyColor;
    AutoKeyResult autoKey{};
    int autoKeyCalls = 0;
    int firstVideoFrames = 0;
    int lastFrameWidth = 0, lastFrameHeight = 0;

    // The curve calls of one channel, in order.
    std::vector<CurveCall> Channel(char channel) const;
};

// Empties the record and puts the recorder in place of the engine.
EngineRecord& RecordEngine();
// The engine's own functions again.
void UseEngineExports();

}  // namespace camtest
