// QelVideoRenderer_x64: shows packed YUV 4:2:2 (YUY2) frames in a window through
// a DirectShow graph of a push source connected to the Enhanced Video Renderer.
// The caller builds the graph for a window and a frame size, then pushes frames
// of width x height x 2 bytes with deliver_sample. Results are HRESULTs.
//
// All members must run on the thread that called init_graph (COM is initialised
// there). Copies of a renderer (copy construction, operator=) share one graph;
// the last copy to go tears it down.
#pragma once

#include <windows.h>

#if defined(QELVIDEORENDERER_BUILD)
#define QELVIDEORENDERER_API __declspec(dllexport)
#else
#define QELVIDEORENDERER_API __declspec(dllimport)
#endif

struct QelRendererState;

class QELVIDEORENDERER_API CQelVideoRenderer {
public:
    CQelVideoRenderer();
    CQelVideoRenderer(const CQelVideoRenderer& other);
    ~CQelVideoRenderer();
    CQelVideoRenderer& operator=(const CQelVideoRenderer& other);

    // Builds and runs the graph for frames of width x height drawn into the
    // rectangle (left, top, right, bottom) of the window; rebuilds a built one.
    // S_OK, or E_FAIL with everything created so far released.
    long init_graph(HWND window, int width, int height, int left, int top, int right, int bottom);
    // Pushes one frame; S_OK and nothing done before the first init_graph.
    long deliver_sample(BYTE* data, long length);
    // Moves the video to the rectangle of the window.
    long ResizeWindow(int left, int top, int right, int bottom);
    // Repaints the last frame (after the window was covered); E_FAIL when unbuilt.
    long RepaintWindow();
    // Stops and dismantles the graph; E_FAIL when it is not built.
    long destroy_graph();

private:
    QelRendererState* m_pState;
};
