// Shared steps of the tests that drive the engine through its exports: the
// composed canvas is read back through the save-data callback.
#pragma once

#include "Vistamat1080.h"
#include "yuv_convert.h"

namespace vistamat_test {

// Registers the save-data callback (once) and returns the canvas of one grabvideo.
PlanarFrame GrabCanvas();
// How many frames the callback has received.
int SavedFrames();

// Puts the engine into a known state: every layer empty or hidden, layout and
// keying values at their defaults (green screen), a black background.
void ResetEngine();

}  // namespace vistamat_test
