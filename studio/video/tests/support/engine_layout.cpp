/*
 * Collects the keying engine's seven layout values into one struct with a single getresizepara
 * call.
 */
#include "engine_layout.h"

#include "Vistamat1080.h"

namespace videotest {

EngineLayout EngineLayout::Read() {
    EngineLayout l = {};
    getresizepara(&l.cameraScaleX, &l.cameraScaleY, &l.cameraX, &l.cameraY, &l.personScale, &l.personX, &l.personY);
    return l;
}

}  // namespace videotest
