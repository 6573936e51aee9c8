/*
 * Defines the shared panel state: whole camera selected, preview not ready, stopped.
 */
#include "panel_state.h"

int g_nSelectMode = kSelectWholeCamera;
bool g_bPreviewReady = false;
std::atomic<bool> g_bPlaying{false};
