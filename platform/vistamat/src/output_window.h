// A window the engine paints the canvas into with GDI: the preview (a part of the
// canvas scaled into a rectangle of its client area) or the full-screen output
// (the whole canvas scaled to its client area).
#pragma once

#include <windows.h>

#include "image.h"
#include "kernels.h"
#include "resampler.h"

namespace vistamat {

class OutputWindow {
public:
    void SetWindow(HWND window) { window_ = window; }
    // Whether a window of exactly the canvas size may be painted from the canvas
    // itself (not for the preview, which draws its meter into its own picture).
    void AllowDirect(bool allow) { allowDirect_ = allow; }
    HWND Window() const { return window_; }
    // The part of the canvas shown (clamped to the canvas).
    void SetSource(int x, int y, int w, int h);
    // Where the picture goes in the client area; until set, the whole client area.
    void SetDestination(int x, int y, int w, int h);

    // Decides this frame's picture size. False when there is nothing to paint
    // (no window, hidden, empty client area).
    bool Prepare();
    // Whether Prepare found that the canvas is painted as it is.
    bool Direct() const { return direct_; }
    // The scaled picture (valid after Prepare when not Direct). It is made in two
    // steps that may each run on several threads: for a picture under half the
    // canvas size, the canvas is first halved (HalveRows over HalfRows() rows; the
    // 2 x 2 mean keeps the reduction smooth and cheap), then RenderRows scales
    // the canvas or its half to the picture.
    Image& Picture() { return picture_; }
    int Rows() const { return picture_.Height(); }
    int HalfRows() const { return halved_ ? half_.Height() : 0; }
    void HalveRows(const Image& canvas, int y0, int y1, const KernelSet& kernels);
    void RenderRows(const Image& canvas, int y0, int y1, SamplerScratch& scratch, const KernelSet& kernels);
    // Paints the picture (or the canvas when Direct) into the window.
    void Paint(const Image& canvas);
    // Scale of the painted picture against the canvas.
    double Scale() const { return scale_; }

    void Release();

private:
    HWND window_ = nullptr;
    Rect source_{0, 0, kCanvasWidth, kCanvasHeight};
    bool hasDestination_ = false;
    RECT destination_{};
    RECT target_{};             // this frame's rectangle in the client area
    RECT client_{};
    bool direct_ = false;
    bool allowDirect_ = false;
    double scale_ = 1;
    Image picture_;
    bool halved_ = false;
    Image half_;
    LayerSampler sampler_;
    Rect samplerSource_{};
    int samplerWidth_ = 0, samplerHeight_ = 0;
};

}  // namespace vistamat
