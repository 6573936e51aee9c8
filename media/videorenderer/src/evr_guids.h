// Identifiers of the Enhanced Video Renderer that MinGW's headers declare
// without defining (or do not declare at all).
#pragma once

#include <windows.h>

// {FA10746C-9B63-4B6C-BC49-FC300EA5F256}
extern const CLSID CLSID_QelEnhancedVideoRenderer;
// {A490B1E4-AB84-4D31-A1B2-181E03B1077A}
extern const IID IID_QelMFVideoDisplayControl;
