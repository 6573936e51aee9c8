// The keying engine's layout values, read with getresizepara.
#pragma once

namespace videotest {

struct EngineLayout {
    double cameraScaleX, cameraScaleY, cameraX, cameraY, personScale, personX, personY;

    static EngineLayout Read();
};

}  // namespace videotest
