// Building and dismantling the renderer's graph: the push source connected to
// the Enhanced Video Renderer, drawing into the state's window.
#pragma once

#include "renderer_state.h"

// The renderer filter graphs are built with: the Enhanced Video Renderer.
// Tests put another renderer in its place where the platform's EVR takes no
// YUY2 input.
extern CLSID g_rendererClass;

// Creates the source and the renderer, adds them to a new graph and connects
// them. S_OK or E_FAIL; on failure the parts created stay in the state for
// DismantleRendererGraph.
HRESULT BuildRendererGraph(QelRendererState& s);

// Obtains the renderer's display control (an added reference), or null.
IMFVideoDisplayControl* RendererDisplayControl(const QelRendererState& s);

// Stops the graph, disconnects and removes both filters and releases every
// part. Returns the result of removing the source filter (S_OK when there was
// nothing to remove); *stopped tells whether the graph could be stopped.
HRESULT DismantleRendererGraph(QelRendererState& s, bool* stopped);
