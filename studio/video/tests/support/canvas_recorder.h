// A recording object for the panel's save-data callback: it keeps the newest
// composed canvas the keying engine hands over, so tests read what the panel
// composes, and it records the arguments the callback passes.
#pragma once

#include <functional>
#include <vector>

#include "ICaptureMpeg.h"
#include "yuv_convert.h"

namespace videotest {

class CanvasRecorder final : public ICaptureMpeg {
public:
    struct FrameCall {
        int length;
        bool newFile;
        int newFormat, newWidth, newHeight, flag;
        bool b1, b2;
        int i1, i2, value1, value2;
    };

    // Frames received so far.
    int Frames() const { return frames_; }
    const FrameCall& LastCall() const { return last_; }
    // The canvas of a frame composed after this call (pumping the frame clock).
    vistamat_test::PlanarFrame NextCanvas();

    HRESULT PutVideoFrame(const BYTE* frame, int length, const char* newFile, int newFormat, int newWidth,
                          int newHeight, int flag, bool b1, bool b2, int i1, int i2, int value1,
                          int value2) override;

    // Not called by the panel.
    HRESULT Init(void*, int, int, bool, bool, int) override { return E_FAIL; }
    void SetParams(int, const char*) override {}
    HRESULT SetRingFlag() override { return E_FAIL; }
    HRESULT ResetAudioRing() override { return E_FAIL; }
    HRESULT ClearVideoThrottle() override { return E_FAIL; }
    HRESULT SetAudioProcessing(int) override { return E_FAIL; }
    HRESULT StartCapture(const char*, int, int, int, int, bool, bool, int, int, int, int, bool) override {
        return E_FAIL;
    }
    HRESULT StopCapture() override { return E_FAIL; }
    HRESULT PutAudioData(const BYTE*, int, const char*, int, int, int, int, bool, bool, int, int, int, int) override {
        return E_FAIL;
    }
    HRESULT EncodeNext() override { return E_FAIL; }
    HRESULT ReleaseCompressor() override { return E_FAIL; }
    bool IsClosed() override { return true; }

private:
    int frames_ = 0;
    FrameCall last_ = {};
    vistamat_test::PlanarFrame canvas_;
};

// Pixels of a canvas box whose colour lies within `tolerance` of the colour.
int CountNear(const vistamat_test::PlanarFrame& canvas, const RECT& box, int r, int g, int b, int tolerance = 40);
// Mean position of those pixels (x, y); (-1, -1) when there are none.
POINT CentreOf(const vistamat_test::PlanarFrame& canvas, const RECT& box, int r, int g, int b, int tolerance = 40);

// The presenter of the test camera: skin and shirt colours, and the green screen.
constexpr int kSkin[3] = {224, 172, 140};
constexpr int kShirt[3] = {40, 60, 130};
constexpr int kScreenGreen[3] = {0, 177, 64};

}  // namespace videotest
