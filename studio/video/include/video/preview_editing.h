// The arithmetic of editing the layout in the preview: mouse drags, the wheel
// and touch gestures turned into keying-engine calls, by the selection mode.
// Pure functions over the preview's editing state, so that gestures, which
// this system cannot deliver in tests, are checked as a table.
//
// Canvas coordinates: a client point (x, y) of the preview becomes
// (x * 1080 / client width, y * 1920 / client height) in integers, truncated
// toward zero; a movement converts the same way.
#pragma once

#include <windows.h>

#include <vector>

// What the preview remembers between mouse and gesture messages.
struct PreviewEditState {
    int moveX = 0, moveY = 0;  // last movement in canvas units
    int lastX = 0, lastY = 0;  // client position of the last handled mouse or pan point
    double roleX = 0.0;        // person layer position on the canvas
    double roleY = 0.0;
    double roleScale = 1.0;    // person layer scale
    unsigned long long lastZoomDistance = 0;  // zoom argument of the previous zoom message
};

// One call of the keying engine's layout interface.
struct EngineCall {
    enum Op { TouchMove, SetRoleXY, PicDragMovXY, MouseMovXY, TouchResize, SetRoleSize, PicResize };
    Op op;
    double a = 0.0;  // first argument (ints are passed truncated)
    double b = 0.0;  // second argument of the two-argument calls

    bool operator==(const EngineCall& other) const { return op == other.op && a == other.a && b == other.b; }
};
typedef std::vector<EngineCall> EngineCalls;

// Canvas point of a client point; false (nothing written) for an empty client area.
bool ClientToCanvas(POINT client, SIZE clientSize, POINT* canvas);

// Left button pressed at the client point.
EngineCalls PressAt(POINT point, int selectionMode, SIZE clientSize, PreviewEditState& state);
// Left button held while the pointer reached the client point.
EngineCalls DragTo(POINT point, int selectionMode, SIZE clientSize, PreviewEditState& state);
// One wheel step over the preview (positive delta: zoom in).
EngineCalls WheelZoom(int delta, int selectionMode, PreviewEditState& state);

// One gesture message, its location already in client coordinates.
struct GestureStep {
    DWORD id;                       // GID_ZOOM, GID_PAN, ...
    DWORD flags;                    // GF_BEGIN, GF_END, ...
    unsigned long long argument;    // the zoom distance
    POINT location;
};

struct GestureOutcome {
    EngineCalls calls;
    bool beginPanningFeedback = false;
    bool endPanningFeedback = false;
};

GestureOutcome InterpretGesture(const GestureStep& step, int selectionMode, SIZE clientSize, PreviewEditState& state);

// Makes the calls on the keying engine, in order.
void RunEngineCalls(const EngineCalls& calls);
