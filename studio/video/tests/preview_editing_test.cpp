// The preview's editing arithmetic as tables: drags, wheel steps and touch
// gestures by selection mode, and the empty client area of a minimised window.
#include <gtest/gtest.h>

#include "video/preview_editing.h"

namespace {

// Both sides of the 1080 x 1920 canvas are 2.4 times these, so a client length times 2.4 gives the
// canvas numbers expected below.
const SIZE kPreview = {450, 800};
const SIZE kMinimised = {0, 0};
// Mode 5 stands for an overlay's id, next to -1 for the camera, 20 for the person and 21 for the
// second video.
constexpr int kOverlay = 5;

EngineCall Call(EngineCall::Op op, double a, double b = 0.0) { return EngineCall{op, a, b}; }

// `calls` is what the move alone must produce, since the press before it is checked apart. `roleX`
// is the person's position left in the state afterwards.
struct DragCase {
    int mode;
    EngineCalls calls;
    double roleX;
};

TEST(PreviewEditing, ADragRightMovesWhatTheModeSelects) {
    // 100 client pixels of 450 are 240 canvas pixels.
    const DragCase cases[] = {
        {-1, {Call(EngineCall::TouchMove, 240, 0)}, 10},
        {20, {Call(EngineCall::SetRoleXY, 250, 30)}, 250},
        {21, {}, 10},
        {kOverlay, {Call(EngineCall::PicDragMovXY, 480, 720)}, 10},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.mode);
        PreviewEditState state;
        // Dragging the person adds to where it stood: 10 + 240 gives 250, while the vertical 30
        // stays because the pointer keeps its height.
        state.roleX = 10;
        state.roleY = 30;
        const EngineCalls pressed = PressAt({100, 300}, c.mode, kPreview, state);
        // An overlay is told absolute canvas points: (100, 300) becomes (240, 720) at the press
        // and (200, 300) becomes (480, 720) in the drag. The other modes make no call here, yet
        // the press must be remembered, because the drag measures its distance from it.
        if (c.mode == kOverlay) EXPECT_EQ(pressed, EngineCalls{Call(EngineCall::MouseMovXY, 240, 720)});
        else EXPECT_TRUE(pressed.empty());
        EXPECT_EQ(DragTo({200, 300}, c.mode, kPreview, state), c.calls);
        EXPECT_EQ(state.roleX, c.roleX);
    }
}

TEST(PreviewEditing, MovementsTruncateTowardZero) {
    PreviewEditState state;
    state.lastX = 10;
    state.lastY = 10;
    // -1 client pixel is -2.4 canvas pixels; 1 is 2.4.
    EXPECT_EQ(DragTo({9, 11}, -1, kPreview, state), EngineCalls{Call(EngineCall::TouchMove, -2, 2)});
    // `moveX` holds the truncated canvas distance, -2 and not the -3 that rounding down would
    // give, while `lastX` follows the pointer in client pixels.
    EXPECT_EQ(state.moveX, -2);
    EXPECT_EQ(state.lastX, 9);
}

TEST(PreviewEditing, NothingHappensWithAnEmptyClientArea) {
    // A recognisable value shows that a failed conversion leaves the caller's point untouched.
    POINT canvas = {7, 7};
    EXPECT_FALSE(ClientToCanvas({10, 10}, kMinimised, &canvas));
    EXPECT_EQ(canvas.x, 7);
    PreviewEditState state;
    EXPECT_TRUE(DragTo({10, 10}, -1, kMinimised, state).empty());
    EXPECT_TRUE(PressAt({10, 10}, kOverlay, kMinimised, state).empty());
    const GestureStep pan = {GID_PAN, GF_BEGIN, 0, {10, 10}};
    EXPECT_TRUE(InterpretGesture(pan, kOverlay, kMinimised, state).calls.empty());
}

struct WheelCase {
    int mode;
    int delta;
    EngineCalls calls;
};

TEST(PreviewEditing, WheelStepsByMode) {
    // The camera and overlay calls carry a step, the person's call carries the new total scale.
    const WheelCase cases[] = {
        {-1, 120, {Call(EngineCall::TouchResize, 0.02)}},
        {-1, -120, {Call(EngineCall::TouchResize, -0.02)}},
        {20, 120, {Call(EngineCall::SetRoleSize, 1.01)}},
        {20, -120, {Call(EngineCall::SetRoleSize, 0.99)}},
        {21, 120, {}},
        {kOverlay, 120, {Call(EngineCall::PicResize, 2)}},
        {kOverlay, -120, {Call(EngineCall::PicResize, -1)}},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.delta);
        // A fresh state starts the person at scale 1.0, so one notch gives 1.01 or 0.99 and the
        // rows don't build on each other.
        PreviewEditState state;
        EXPECT_EQ(WheelZoom(c.delta, c.mode, state), c.calls);
    }
}

struct GestureCase {
    const char* name;
    int mode;
    unsigned long long lastZoom;  // before the step
    GestureStep step;
    EngineCalls calls;
    double roleScale;  // after the step
    unsigned long long zoomAfter;
    bool beginFeedback, endFeedback;
};

TEST(PreviewEditing, GesturesByMode) {
    // A distance growing from 100 to 200 changes the scale by a third: the camera is sent 1/3 as a
    // step, the person the total of 1 + 1/3.
    const double third = 1.0 / 3;
    const GestureCase cases[] = {
        {"zoom begin remembers", 20, 0, {GID_ZOOM, GF_BEGIN, 100, {}}, {}, 1.0, 100, false, false},
        {"zoom ratio 2 scales the person", 20, 100, {GID_ZOOM, 0, 200, {}}, {Call(EngineCall::SetRoleSize, 1 + third)},
         1 + third, 200, false, false},
        {"zoom ratio 2 scales the camera", -1, 100, {GID_ZOOM, 0, 200, {}}, {Call(EngineCall::TouchResize, third)}, 1.0,
         200, false, false},
        {"zoom without begin is ignored", 20, 0, {GID_ZOOM, 0, 200, {}}, {}, 1.0, 200, false, false},
        {"zoom of the second video", 21, 100, {GID_ZOOM, 0, 200, {}}, {}, 1.0, 200, false, false},
        {"overlay shrinks", kOverlay, 200, {GID_ZOOM, 0, 100, {}}, {Call(EngineCall::PicResize, -1)}, 1.0, 100, false,
         false},
        {"overlay grows", kOverlay, 100, {GID_ZOOM, 0, 150, {}}, {Call(EngineCall::PicResize, 1)}, 1.0, 150, false,
         false},
        {"overlay unchanged", kOverlay, 100, {GID_ZOOM, 0, 100, {}}, {}, 1.0, 100, false, false},
        {"pan begin", -1, 0, {GID_PAN, GF_BEGIN, 0, {50, 60}}, {Call(EngineCall::TouchMove, 0, 0)}, 1.0, 0, true, false},
        {"pan end", 20, 0, {GID_PAN, GF_END, 0, {150, 60}}, {Call(EngineCall::SetRoleXY, 240, 0)}, 1.0, 0, false, true},
        {"pan begin on an overlay", kOverlay, 0, {GID_PAN, GF_BEGIN, 0, {45, 80}},
         {Call(EngineCall::MouseMovXY, 108, 192), Call(EngineCall::PicDragMovXY, 108, 192),
          Call(EngineCall::MouseMovXY, 108, 192)},
         1.0, 0, true, false},
        {"rotate", -1, 0, {GID_ROTATE, GF_BEGIN, 0, {45, 80}}, {}, 1.0, 0, false, false},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewEditState state;
        // The pan rows measure from this point: ending at (150, 60) is 100 client pixels to the
        // right, or 240 on the canvas, while beginning at (50, 60) has moved by nothing.
        state.lastX = 50;
        state.lastY = 60;
        // Zero means that no zoom came before. Such a step makes no call, but its distance is
        // still remembered for the next one.
        state.lastZoomDistance = c.lastZoom;
        const GestureOutcome outcome = InterpretGesture(c.step, c.mode, kPreview, state);
        EXPECT_EQ(outcome.calls, c.calls);
        EXPECT_DOUBLE_EQ(state.roleScale, c.roleScale);
        EXPECT_EQ(state.lastZoomDistance, c.zoomAfter);
        EXPECT_EQ(outcome.beginPanningFeedback, c.beginFeedback);
        EXPECT_EQ(outcome.endPanningFeedback, c.endFeedback);
    }
}

}  // namespace
