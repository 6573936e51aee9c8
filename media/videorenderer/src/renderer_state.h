// What one CQelVideoRenderer (and its copies) holds: the window, the frame
// size, the graph and its parts, and the sample layout the renderer asked for.
#pragma once

#include "renderer_filter.h"

#include <control.h>
#include <evr.h>

struct QelRendererState {
    LONG refs = 1;  // renderer objects sharing this state

    HWND window = nullptr;
    int width = 0;
    int height = 0;
    int right = 0;
    int bottom = 0;

    IGraphBuilder* graph = nullptr;
    IMediaControl* mediaControl = nullptr;
    CQelRendererFilter* sourceFilter = nullptr;
    IBaseFilter* source = nullptr;
    IBaseFilter* renderer = nullptr;
    IPin* sourceOut = nullptr;
    IPin* rendererIn = nullptr;
    IMFVideoDisplayControl* displayControl = nullptr;

    // Layout of the delivery buffers, taken from the first one.
    bool sampleTypeKnown = false;
    CMediaType sampleType;

    bool built = false;
    bool comInitialised = false;
};
