// Process-wide state the video panel, its preview and the material tabs share.
// Everything here has a constant initial value, so it is ready before any
// window exists.
#pragma once

#include <atomic>

// What the preview's mouse, wheel and touch gestures move and scale.
enum SelectionMode : int {
    kSelectWholeCamera = -1,  // the whole camera picture
    kSelectPerson = 20,       // the person layer
    kSelectSecondVideo = 21,  // the second-video layer (not moved by the mouse)
    // any other value: the engine picture id of the selected overlay
};

// Written by the objects tab's layer list, the camera window and the preview's
// right click; read by the video panel and the preview. UI thread only.
extern int g_nSelectMode;

// Set once the preview has handed its window to the keying engine.
extern bool g_bPreviewReady;

// The video panel's play state. The song-end watcher reads it from its own
// thread.
extern std::atomic<bool> g_bPlaying;
