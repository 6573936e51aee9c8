/*
 * Gathers the engine's functions in one table. CameraEngine hands out a changeable copy, while
 * EngineExports keeps the originals.
 */
#include "camera/engine_calls.h"

#include "Vistamat1080.h"

const CameraEngineCalls& EngineExports() {
    // The order must match the fields of CameraEngineCalls.
    static const CameraEngineCalls exports = {SetKeyPara,     KeyBlueGreen,   setkeystate,    setkeycolor,
                                              autotestkey,    SetColorFrantR, SetColorFrantG, SetColorFrantB,
                                              SetColorFrantY, getlobgr,       copypeompgbuf};
    return exports;
}

CameraEngineCalls& CameraEngine() {
    static CameraEngineCalls calls = EngineExports();
    return calls;
}
