// The program's beautify adapter object. The video panel sets it up on the UI
// thread at its start; the beautify tab switches its effects.
#pragma once

#include "LibQelmoraShader.h"

extern QelmoralibClass g_QelmoraLib;

// Prepares the adapter's drawing context on the calling thread, loads the
// face-tracking kit for 1920 x 1080 camera frames and makes the adapter the
// keying engine's per-frame hook.
void SetUpBeautifyAdapter();
