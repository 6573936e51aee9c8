/*
 * Turns presses, drags, wheel turns and gestures into lists of engine calls without calling the
 * engine itself. The selection mode picks the target: the whole camera and the person move by the
 * difference from the last point in PreviewEditState, so a press or a pan's begin has to come
 * before the drag, while overlays receive absolute canvas points. The state is changed while the
 * list is built, so the caller has to run each returned list once and in order.
 */
#include "video/preview_editing.h"

#include "panel_state.h"

namespace {

constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;

// Has to be tested before Scale, which divides by both sides; a minimised window has an empty
// client area.
bool Empty(SIZE size) { return size.cx <= 0 || size.cy <= 0; }

POINT Scale(int x, int y, SIZE size) {
    // Multiplying before dividing keeps the precision: x = 270 in a client 540 wide gives 270 *
    // 1080 / 540 = 540. The product is formed in 64 bits so that it cannot overflow.
    return POINT{static_cast<LONG>(static_cast<long long>(x) * kCanvasWidth / size.cx),
                 static_cast<LONG>(static_cast<long long>(y) * kCanvasHeight / size.cy)};
}

// The movement from the last point to `point` in canvas units, made the last
// movement; the point becomes the last point.
void TakeMovement(POINT point, SIZE clientSize, PreviewEditState& state) {
    const POINT move = Scale(point.x - state.lastX, point.y - state.lastY, clientSize);
    state.moveX = move.x;
    state.moveY = move.y;
    state.lastX = point.x;
    state.lastY = point.y;
}

EngineCall AtCanvas(EngineCall::Op op, POINT point, SIZE clientSize) {
    const POINT canvas = Scale(point.x, point.y, clientSize);
    return EngineCall{op, double(canvas.x), double(canvas.y)};
}

// The whole camera picture, the person or the second video, as opposed to an overlay.
bool MovesALayer(int mode) { return mode == kSelectWholeCamera || mode == kSelectPerson || mode == kSelectSecondVideo; }

// The drag of a mouse move or a pan step; mode 21 moves nothing.
EngineCalls Move(POINT point, int mode, SIZE clientSize, PreviewEditState& state, bool pickAfterDrag) {
    EngineCalls calls;
    if (mode == kSelectWholeCamera) {
        TakeMovement(point, clientSize, state);
        calls.push_back({EngineCall::TouchMove, double(state.moveX), double(state.moveY)});
    } else if (mode == kSelectPerson) {
        TakeMovement(point, clientSize, state);
        // SetRoleXY takes a position, not a movement, so the movement is added to the kept one:
        // 240 and a movement of -10 send 230.
        state.roleX += state.moveX;
        state.roleY += state.moveY;
        calls.push_back({EngineCall::SetRoleXY, double(int(state.roleX)), double(int(state.roleY))});
    } else if (mode != kSelectSecondVideo) {
        calls.push_back(AtCanvas(EngineCall::PicDragMovXY, point, clientSize));
        // A mouse drag leaves this call to PressAt; a pan sends it after each step.
        if (pickAfterDrag) calls.push_back(AtCanvas(EngineCall::MouseMovXY, point, clientSize));
    }
    return calls;
}

}  // namespace

bool ClientToCanvas(POINT client, SIZE clientSize, POINT* canvas) {
    if (Empty(clientSize)) return false;
    *canvas = Scale(client.x, client.y, clientSize);
    return true;
}

EngineCalls PressAt(POINT point, int selectionMode, SIZE clientSize, PreviewEditState& state) {
    // A layer only needs its starting point, kept in client pixels, so an empty client area does
    // not matter here.
    if (MovesALayer(selectionMode)) {
        state.lastX = point.x;
        state.lastY = point.y;
        return {};
    }
    if (Empty(clientSize)) return {};
    return {AtCanvas(EngineCall::MouseMovXY, point, clientSize)};
}

EngineCalls DragTo(POINT point, int selectionMode, SIZE clientSize, PreviewEditState& state) {
    if (Empty(clientSize)) return {};
    return Move(point, selectionMode, clientSize, state, false);
}

EngineCalls WheelZoom(int delta, int selectionMode, PreviewEditState& state) {
    // Only the sign counts: deltas of 120 and 240 both give one step.
    const bool in = delta > 0;
    if (selectionMode == kSelectWholeCamera) return {{EngineCall::TouchResize, in ? 0.02 : -0.02}};
    if (selectionMode == kSelectPerson) {
        // The camera call above takes a change, but SetRoleSize takes the resulting scale: 0.75
        // becomes 0.76 after one step in.
        state.roleScale += in ? 0.01 : -0.01;
        return {{EngineCall::SetRoleSize, state.roleScale}};
    }
    if (selectionMode == kSelectSecondVideo) return {};
    return {{EngineCall::PicResize, in ? 2.0 : -1.0}};
}

GestureOutcome InterpretGesture(const GestureStep& step, int selectionMode, SIZE clientSize, PreviewEditState& state) {
    GestureOutcome outcome;
    if (step.id == GID_ZOOM) {
        // A step without a remembered distance (no begin seen) has no ratio:
        // it only starts the measure.
        if (!(step.flags & GF_BEGIN) && state.lastZoomDistance != 0) {
            // The ratio compares with the previous step, not with the start of the pinch: from 300
            // to 360 it is 1.2, and a third of the excess, about 0.067, is applied.
            const double ratio = double(step.argument) / double(state.lastZoomDistance);
            if (selectionMode == kSelectWholeCamera) {
                outcome.calls.push_back({EngineCall::TouchResize, (ratio - 1) / 3});
            } else if (selectionMode == kSelectPerson) {
                state.roleScale += (ratio - 1) / 3;
                outcome.calls.push_back({EngineCall::SetRoleSize, state.roleScale});
            } else if (selectionMode != kSelectSecondVideo && ratio != 1.0) {
                outcome.calls.push_back({EngineCall::PicResize, ratio < 1 ? -1.0 : 1.0});
            }
        }
        state.lastZoomDistance = step.argument;
    } else if (step.id == GID_PAN) {
        if (Empty(clientSize)) return outcome;
        if (step.flags & GF_BEGIN) {
            outcome.beginPanningFeedback = true;
            if (MovesALayer(selectionMode)) {
                state.lastX = step.location.x;
                state.lastY = step.location.y;
            } else {
                outcome.calls.push_back(AtCanvas(EngineCall::MouseMovXY, step.location, clientSize));
            }
        }
        if (step.flags & GF_END) outcome.endPanningFeedback = true;
        // Runs on the begin step as well; the last point was just set to the same location, so a
        // layer then moves by zero.
        const EngineCalls moved = Move(step.location, selectionMode, clientSize, state, true);
        outcome.calls.insert(outcome.calls.end(), moved.begin(), moved.end());
    }
    return outcome;
}
