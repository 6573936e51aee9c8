/*
 * GlyphStage: the karaoke lyric renderer.
 *
 * Reads a karaoke lyric script (".ksc", GBK text, or a scrambled ".hrt" file that
 * holds one) and draws the lyric word by word, with the song's title and singer,
 * as caption layers 2 to 7 of the keying engine Vistamat1080. One lyric at a time
 * per process. A render thread started by KaraokeLyricPlay draws 25 frames a
 * second; every other call is made on the host's user-interface thread.
 *
 * Layers (engine caption layer numbers):
 *   2  1080 x 300  title caption across the picture (titles of 7 or more characters)
 *   3  1000 x 80   single-line lyric
 *   4  180 x 720   title caption in two vertical columns (shorter titles)
 *   5  350 x 70    count-down strip before a late first line
 *   6  1000 x 80   top lyric line (even lines), left-aligned
 *   7  1000 x 80   bottom lyric line (odd lines), right-aligned
 *
 * Pictures read from the working directory by InitializaVar: "res/Long.png"
 * (caption bar), "res/Short.png" (caption marker), "res/xin.png" (count-down
 * symbol). Missing pictures are simply not drawn.
 *
 * Strings are the host's CString, passed by value (host and library share qelmfc).
 */
#ifndef GLYPHSTAGE_H
#define GLYPHSTAGE_H

#include <afx.h>

#if defined(GLYPHSTAGE_BUILD)
#define GLYPHSTAGE_API __declspec(dllexport)
#else
#define GLYPHSTAGE_API __declspec(dllimport)
#endif

extern "C" {

/* Lyric script reading. */

/* Reads the script at `path` (a path containing ".hrt" is unscrambled first, else
 * one containing ".ksc" is read as it is); keeps title and singer for the
 * caption. Stops a running lyric first. Returns the end of the last line in
 * milliseconds, 0 when nothing was read. */
GLYPHSTAGE_API int KaraokeLyricOpen(CString path, CString title, CString singer);
/* Number of lines read, inserted empty lines included. */
GLYPHSTAGE_API int GetTotalLine();
/* A middle word duration of the song (0 below 22 words). */
GLYPHSTAGE_API int GetMidWordTime();

/* Playback and drawing. */

/* Stopped state, two-line display, landscape layout; measures the lyric font and
 * loads the pictures. Called once before playback. */
GLYPHSTAGE_API void InitializaVar();
/* Starts the render thread at song time 0, or resumes a paused lyric. Non-zero. */
GLYPHSTAGE_API int KaraokeLyricPlay();
/* Pauses a playing lyric and returns the song time of its last frame; 0 otherwise. */
GLYPHSTAGE_API int KaraokeLyricPause();
/* Ends the render thread, empties the texts and every layer. */
GLYPHSTAGE_API void KaraokeLyricStop();
/* Moves the two-line display to song time `ms` (pausing a playing lyric: resume
 * with KaraokeLyricPlay). Returns the new start tick of song time 0. */
GLYPHSTAGE_API int KaraokeLyricSetPos(int ms);
/* Landscape (true) or portrait (false) positions of the layers. */
GLYPHSTAGE_API void SetHorVLyric(bool landscape);
/* Shows or hides all caption layers. */
GLYPHSTAGE_API void SetCZCap(bool show);
/* Single-line (true) or two-line (false) display. */
GLYPHSTAGE_API void SetCZSingle(bool single);
/* The single-line display also colours the sung words. */
GLYPHSTAGE_API void SetMVCZMode(bool on);
/* Kept for callers of the interface; does nothing. */
GLYPHSTAGE_API void SetShowMode();

}

#endif /* GLYPHSTAGE_H */
