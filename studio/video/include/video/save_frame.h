// The keying engine's save-data callback: the composed canvas of every frame
// goes to the recording object when one has been set. The program sets none,
// so the callback does nothing there.
#pragma once

class ICaptureMpeg;

// The recording object that receives the frames; null by default.
extern ICaptureMpeg* g_pCaptureMpeg;

// Registered with the engine's savedata; runs on the engine's thread.
void SaveFrameCallback(unsigned char* frame);

// "D:\Camera_<yyyymmddhhmmss>.bmp" from the local time, as a new[] ANSI
// string the caller deletes. The program does not call it.
char* MakeSnapshotFileName();
