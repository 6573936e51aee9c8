// The studio's four clip players, each bound to one layer input of the keying
// engine. They live from the program's start to its exit.
//
//   player               id  size kept by Open(keepSize)  engine input
//   A first video        21  1080 x 1920                  copypeompgbuf  (YUV 4:2:2)
//   B second video       22  1280 x 720                   copycap2buf    (24-bit BGR)
//   C background         23  1080 x 1920                  copympegbuf    (YUV 4:2:2)
//   D front overlay      24  1080 x 1920                  copyfrantmpg   (YUV 4:2:2)
#pragma once

#include "clip_player.h"

extern ClipPlayer g_firstVideoPlayer;    // A
extern ClipPlayer g_secondVideoPlayer;   // B
extern ClipPlayer g_backgroundPlayer;    // C
extern ClipPlayer g_frontOverlayPlayer;  // D

// The second video's engine input as a frame sink (frames are no slide pictures).
void CopyCap2BufSink(int width, int height, const BYTE* pixels);

// Binds the four players to their engine inputs at the main window's start:
// sinks, the sizes of B and D, `owner` as owner window, and looping.
void BindClipPlayersToEngine(HWND owner);
