// The keying engine's functions that the camera and keying window calls, as a
// table: the program uses the engine DLL's exports, a test puts a recorder in
// their place.
#pragma once

struct CameraEngineCalls {
    void (*SetKeyPara)(int maxValue, int minValue, int bridgeValue, int cutTop, int cutBottom, int cutLeft,
                       int cutRight);
    void (*KeyBlueGreen)(int blue);
    void (*setkeystate)(int on);
    void (*setkeycolor)(int flag);
    void (*autotestkey)(bool* blue, int* highValue, int* lowValue, int* rangeMax, int* rangeMin);
    void (*SetColorFrantR)(int index, unsigned char value);
    void (*SetColorFrantG)(int index, unsigned char value);
    void (*SetColorFrantB)(int index, unsigned char value);
    void (*SetColorFrantY)(int index, unsigned char value);
    unsigned char* (*getlobgr)();
    void (*copypeompgbuf)(int width, int height, const unsigned char* yuv422);
};

// The engine DLL's exports.
const CameraEngineCalls& EngineExports();

// The table the window calls through; the exports until a test replaces them.
// UI thread only.
CameraEngineCalls& CameraEngine();
