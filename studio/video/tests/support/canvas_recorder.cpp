/*
 * Stores each frame handed to PutVideoFrame as the newest canvas and finds pixels of a given
 * colour in such canvases. NextCanvas waits on the frame counter that PutVideoFrame raises, so it
 * needs the frame clock to run while messages are pumped. Counting and averaging share one scan,
 * ForNear, and differ only in what they do with a matching pixel.
 */
#include "canvas_recorder.h"

#include <cmath>
#include <cstdlib>

#include "panel_fixture.h"

namespace videotest {

HRESULT CanvasRecorder::PutVideoFrame(const BYTE* frame, int length, const char* newFile, int newFormat,
                                      int newWidth, int newHeight, int flag, bool b1, bool b2, int i1, int i2,
                                      int value1, int value2) {
    last_ = FrameCall{length, newFile != nullptr, newFormat, newWidth, newHeight, flag, b1, b2, i1, i2, value1, value2};
    canvas_ = vistamat_test::PlanarFrame(frame);
    ++frames_;
    return S_OK;
}

vistamat_test::PlanarFrame CanvasRecorder::NextCanvas() {
    // The second frame from now began after the caller's last change.
    const int wanted = frames_ + 2;
    // The result is not looked at: after the time limit the newest canvas so far is returned,
    // which may be empty.
    PumpUntil([&] { return frames_ >= wanted; });
    return canvas_;
}

namespace {

template <class Visit>
void ForNear(const vistamat_test::PlanarFrame& canvas, const RECT& box, int r, int g, int b, int tolerance,
             Visit visit) {
    // With no frame yet there is nothing to read, so a count gives 0 and a centre (-1, -1).
    if (canvas.Empty()) return;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const vistamat_test::Rgb c = canvas.At(x, y);
            // Each channel must be within the tolerance by itself, with the limit included.
            if (std::fabs(c.r - r) <= tolerance && std::fabs(c.g - g) <= tolerance && std::fabs(c.b - b) <= tolerance)
                visit(x, y);
        }
}

}  // namespace

int CountNear(const vistamat_test::PlanarFrame& canvas, const RECT& box, int r, int g, int b, int tolerance) {
    int count = 0;
    ForNear(canvas, box, r, g, b, tolerance, [&](int, int) { ++count; });
    return count;
}

POINT CentreOf(const vistamat_test::PlanarFrame& canvas, const RECT& box, int r, int g, int b, int tolerance) {
    long long sx = 0, sy = 0, n = 0;
    ForNear(canvas, box, r, g, b, tolerance, [&](int x, int y) {
        sx += x;
        sy += y;
        ++n;
    });
    if (n == 0) return POINT{-1, -1};
    return POINT{static_cast<LONG>(sx / n), static_cast<LONG>(sy / n)};
}

}  // namespace videotest
