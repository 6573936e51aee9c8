/*
 * Vistamat1080: keying and compositing engine of the studio.
 *
 * The engine keys the blue or green screen out of the first video (the camera),
 * composes every layer on a portrait canvas of 1080 x 1920 pixels and paints the
 * canvas into the preview window and the full-screen output window each time
 * grabvideo() is called (every 40 ms by the host). One engine exists per process;
 * every export works on it.
 *
 * Threads
 *   - Layer inputs (copypeompgbuf, copycap2buf, copympegbuf, copyfrantmpg, copypic,
 *     SetCZCopy, ...) may be called from any thread, also while grabvideo() runs.
 *     They copy the caller's pixels during the call; the caller's buffer is free
 *     again when they return. A producer never makes grabvideo() wait: frames are
 *     handed over by swapping buffers under a lock held for a few instructions,
 *     and grabvideo() always shows the newest frame that was complete when it began.
 *   - Every other call may come from any thread too; the host makes them on its
 *     user-interface thread. grabvideo() must be called on the thread that owns the
 *     two windows.
 *   - The engine's own worker threads (started by LoadFinished, count set by
 *     losdini) share the composition of a frame; grabvideo() returns when the
 *     frame is painted.
 *
 * Pixel formats (all buffers tightly packed, rows top to bottom, row step = width
 * x bytes per pixel)
 *   - YUV 4:2:2: bytes Y0 U Y1 V per pair of pixels (an odd last pixel has Y U),
 *     ITU-R BT.601 studio range (luma 16-235, chroma 16-240).
 *   - 24-bit: bytes B, G, R.  32-bit: bytes B, G, R, A with straight (not
 *     premultiplied) alpha; where a 32-bit picture has no alpha meaning (slide
 *     pictures) the fourth byte is ignored.
 *   - A width or height of 0 or below, a size above 8192 in either direction or a
 *     null pointer makes a layer input ignore the call. In particular the 0 x 0
 *     frames that a clip player delivers after a failed probe are ignored.
 *
 * Layer inputs
 *   copypeompgbuf (first video) and copympegbuf (background) and copyfrantmpg (front
 *   overlay) take YUV 4:2:2 of any size. copycap2buf (second video) takes 24-bit
 *   pixels, or with slide == 1 (a slide picture) 32-bit pixels whose fourth byte
 *   is ignored. cleanfrantbuf and cleanfranttgb each empty the front overlay (the
 *   engine keeps one prepared buffer for it, so either call makes the overlay
 *   disappear at the next grabvideo; the host calls both). The background stays
 *   until the next copympegbuf.
 *
 * Layer order, bottom to top
 *   1. background (copympegbuf), or black when there is none;
 *   2. second video (copycap2buf), placed by one of four presets (setcap2tran90);
 *   3. first video, keyed (copypeompgbuf), placed by the camera and person layout;
 *   4. front overlay (copyfrantmpg);
 *   5. picture overlays (copypic), in the order they were first created;
 *   6. caption layers 2 to 7 (SetCZCopy), layer 2 lowest.
 *
 * Fitting
 *   - Background and front overlay of any size are scaled to cover the whole
 *     canvas keeping their aspect ratio, centred; what sticks out is cut off.
 *   - The first video is scaled to cover the canvas the same way (a 1920 x 1080
 *     camera shows its middle 607 x 1080 part at full canvas height; a 1080 x 1920
 *     picture fills the canvas 1:1), then the camera and person layout apply.
 *
 * The front overlay's transparent parts
 *   The front overlay is a picture without alpha that is meant to lie over the
 *   scene with its black parts transparent (falling petals, light effects, frames
 *   drawn on black). It is treated as a picture premultiplied over black: its
 *   coverage is its brightest channel, scaled so that a level of 48 (of 255) or
 *   more is opaque; pure black leaves the scene untouched and dim glows add
 *   light while only slightly darkening what lies under them.
 *
 * Keying (first video only)
 *   The key signal of a pixel is D = S - max(O1, O2): the screen channel (green,
 *   or blue after KeyBlueGreen(1)) minus the larger of the other two channels.
 *   The engine keeps a map of the screen's own colour across the picture (a
 *   coarse grid, measured by autotestkey and refined on every frame from the
 *   pixels that are clearly screen), so uneven lighting keys evenly: D is taken
 *   relative to the local screen level L = D of the screen at that spot (n = D / L,
 *   0 for a neutral subject, 1 for the screen).
 *   SetKeyPara(Max, Min, Bridge, CutTop, CutBottom, CutLeft, CutRight):
 *   - Max, "high value" (-300..300, default 0): where the key becomes fully
 *     transparent: n >= (900 + Max) / 1000. Lower values clean noise out of the
 *     screen, higher values keep more of fine, half-transparent detail (hair).
 *   - Min, "low value" (0..20, default 0): up to where the key stays fully opaque:
 *     n <= Min / 40. It protects a subject whose edges or clothes carry screen
 *     spill from turning see-through. Between Min and Max the alpha is linear.
 *   - Bridge, "strength" (0..300, default 0): strength of the colour removal
 *     (spill suppression) while colour removal is on (setkeycolor). The screen
 *     channel of the keyed subject is limited to mean - (mean - min) x Bridge / 300,
 *     where mean and min are the mean and the lower of the two other channels: at
 *     0 the screen channel may not rise above the mean of the others (the common
 *     despill), at 300 not above the lower one.
 *   - CutTop, CutBottom (0..960) and CutLeft, CutRight (0..540): a garbage matte
 *     that cuts the edges of the upright first video: CutTop / 1920 of its height
 *     is cut at the top, CutLeft / 1080 of its width at the left, and so on; the
 *     largest values cut half of the picture. The cuts apply while keying is on.
 *     A cut's own pixels are never shown; its first 3 units (3 / 1920 of the
 *     height, 3 / 1080 of the width) repeat the kept picture's edge instead of
 *     turning transparent, so the default cut of 3 takes a camera's edge
 *     garbage away without a gap under a subject that runs off the picture,
 *     and a cut of c shows the picture up to c - 3 units short of its edge.
 *   Values outside the ranges are clamped. Between the two limits the engine
 *   refines the edges near the subject: it learns the subject's own colour from
 *   its opaque core and fits each edge pixel as a mix of that colour and the local
 *   screen colour (in R, G, B and, weighted more, in luma, which keeps the
 *   camera's full resolution where YUV 4:2:2 halves the colour's). A pixel far
 *   from such a mix (another material, a light) keeps the alpha of the limits.
 *   Keying also removes the screen colour that shines through half-transparent
 *   edges (the local screen colour times (1 - alpha) is taken out of the pixel),
 *   so edges keep their own colour.
 *   KeyBlueGreen(blue): non-zero keys a blue screen, 0 a green screen (default
 *   blue). autotestkey reports the same meaning in its flag.
 *   setkeystate(on): keying on (default) or off; off shows the first video as it
 *   is, opaque and uncut. setkeycolor(flag): colour removal on (default) or off.
 *   autotestkey(&blue, &high, &low, &rangeMax, &rangeMin): measures the newest
 *   first-video picture: which screen colour it shows, the screen map, the
 *   screen's noise (giving Max) and the spill on the subject (giving Min). The
 *   range is a sensible slider range around the high value. With no picture the
 *   values are the current screen colour, 0, 0, 300 and -300.
 *   SetColorFrantR/G/B/Y(index 0-255, value): one entry of the 256-entry tone
 *   curves of the first video (identity by default). The R, G and B curves act on
 *   their channel, the Y (brightness) curve then on all three channels.
 *   setbeauty(on): the engine's own skin smoothing of the first video (off by
 *   default): skin-coloured areas are smoothed with an edge-preserving filter and
 *   slightly brightened.
 *
 * Layout (canvas coordinates: x 0-1079, y 0-1919)
 *   The first video is placed by two transforms applied one after the other:
 *   - the camera: scale sx, sy (multiplying the covering size, default 1, 1) and
 *     offset x, y (canvas pixels that move the picture's centre from the canvas
 *     centre, default 0, 0): camresize(sx, sy), cammove(x, y), touchresize(d)
 *     adds d to both scales, touchmove(dx, dy) adds to the offset;
 *   - the person: the placed camera picture is then scaled by the person scale
 *     (default 1) about the canvas centre and moved by the person position
 *     (default 0, 0): setrolesize(scale), setrolexy(x, y).
 *   Scales are clamped to 0..16 (0 and below hide the first video); values that
 *   are not finite are ignored. getresizepara fills camera sx, sy, x, y, person
 *   scale, x, y (null pointers are skipped). resetall() restores the defaults of
 *   both transforms.
 *   sethorizonpic(flag): non-zero (default) shows the first video upright as
 *   delivered; 0 is for a camera mounted on its side: its picture is turned a
 *   quarter turn clockwise before it is fitted and keyed.
 *   setdispcap1(flag): non-zero hides the first video, 0 shows it (shown at
 *   start). setcap2dist(shown): shows (non-zero, default) or hides the second
 *   video.
 *   setcap2tran90(preset): places the second video, keeping its aspect ratio:
 *   0 (default) in the upper band, fitted into (0, 160, 1080 x 608); 1 small at
 *   the top right, fitted into (600, 100, 440 x 248); 2 small at the top left,
 *   fitted into (40, 100, 440 x 248); 3 over the whole canvas (covering it).
 *
 * Picture overlays (ids 0-31)
 *   copypic(id, w, h, x, y, pixels) creates the overlay with its top-left corner at
 *   (x, y) or, when it exists, replaces its pixels (and size) and keeps the
 *   position and scale the engine holds for it, so that the host's animation
 *   thread can hand frames with the original position while the user drags it.
 *   New overlays are shown. selectpicc(id) selects an overlay (it may not exist
 *   yet: its visibility is then kept for its creation); picdispoff(shown),
 *   deletepic(), picresize(step) and picdragmovxy act on the selected one;
 *   clearselectpicc() ends the selection. picresize(step) changes the overlay's
 *   scale by step x 5 % of its size (0.1..10), about its centre.
 *   mousemovxy(x, y) selects the topmost shown overlay under the canvas point (or
 *   none) and takes the point as the start of a drag; picdragmovxy(x, y) moves the
 *   selected overlay by the distance from the previous point and takes the new
 *   point.
 *
 * Caption layers (2-7)
 *   SetCZCopy(layer, w, h, columns, pixels): a 32-bit picture for the layer. When
 *   its size differs from the layer's picture the layer's picture becomes
 *   transparent at the new size first; then the first `columns` columns (clamped
 *   to 0..w) of every row are copied and the rest is kept: the karaoke wipe.
 *   SetCZState(layer, on) shows or hides the layer; SetCZDisp(layer, x, y, unused,
 *   show) places its top-left corner at (x, y) and shows or hides it. Layers start
 *   at (0, 0), shown, empty. Parts outside the canvas are not drawn.
 *
 * Output
 *   Setdisp(window, x, y, w, h): the preview window and the part of the canvas it
 *   shows (normally 0, 0, 1080, 1920). SetdispResize(x, y, w, h): where the
 *   preview draws inside its client area (the whole client area until it is
 *   called). SetdispFull(window): the full-screen output window, painted with the
 *   whole canvas scaled to its client area. Hidden windows are not painted.
 *   grabvideo(): takes the newest frame of every layer, calls the frame hook,
 *   keys, composes, paints the preview (with the microphone meter) and the
 *   full-screen window, then calls the save-data callback.
 *
 * Callbacks (all called inside grabvideo, on its thread; they may call the engine:
 * grabvideo and autotestkey called from them do nothing, ExitSystem called from
 * them takes effect once the frame is done)
 *   RunframeCallBack(hook): hook(frame) once for every new first-video frame that a
 *   grabvideo shows (again when the tone curves or the beauty switch change), with
 *   a copy of the frame after the tone curves as 1920 x 1080 pixels of bytes
 *   B, G, R, A (A = 255), before beauty and keying; the hook may change the pixels
 *   in place, and a frame shown again keeps the changes. It is called only while
 *   the first video is shown and is 1920 x 1080 (upright as delivered, before
 *   sethorizonpic turns it). Null unregisters.
 *   RunVolCallBack(left, right): level getters polled once per frame. Levels are
 *   decibels above an RMS of 10 (0 to about 67 at full scale); 0 and below show an
 *   empty meter. The meter is drawn at the right edge of the preview only.
 *   savedata(callback): callback(frame) with the composed canvas (without the
 *   meter) as planar YUV 4:2:0, BT.601 studio range: Y 1080 x 1920, then U and V
 *   540 x 960 each, 3,110,400 bytes, valid during the call. Null unregisters.
 *
 * Start and end
 *   OpenIconFile(path, lit): loads a TGA picture (uncompressed or run-length,
 *   24 or 32 bits) for the microphone meter: lit true gives the meter's full
 *   picture, false its empty picture. Without them the meter is drawn in plain
 *   colours. LoadFinished(): the host's start-up is over; the engine starts its
 *   worker threads. losdini(): reads the engine's options from
 *   ".\\Vistamat1080.ini", section [Engine], key Threads: the number of worker
 *   threads (0 composes on the calling thread only; default: the processor count
 *   minus one, at most 3; at most 16). getlobgr(): the engine's logo, 88 x 24
 *   pixels of 3 bytes (B, G, R), rows bottom to top as in a Windows DIB with
 *   positive height, 6,336 bytes owned by the engine. ExitSystem(): stops the
 *   worker threads, forgets windows and callbacks and frees the frame buffers;
 *   every later call does nothing (getlobgr still answers).
 */
#ifndef VISTAMAT1080_H
#define VISTAMAT1080_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(VISTAMAT1080_BUILD)
#define VISTAMAT_API __declspec(dllexport)
#else
#define VISTAMAT_API __declspec(dllimport)
#endif

/* Callback types. */
typedef void (*VistamatFrameHook)(unsigned char* frame);
typedef int (*VistamatLevelGetter)(void);
typedef void (*VistamatSaveData)(unsigned char* frame);

/* Layer inputs. */
VISTAMAT_API void copypeompgbuf(int width, int height, const unsigned char* yuv422);
VISTAMAT_API void copycap2buf(int width, int height, const unsigned char* pixels, int slide);
VISTAMAT_API void copympegbuf(int width, int height, const unsigned char* yuv422);
VISTAMAT_API void copyfrantmpg(int width, int height, const unsigned char* yuv422);
VISTAMAT_API void cleanfrantbuf(void);
VISTAMAT_API void cleanfranttgb(void);

/* Picture overlays and layer switches. */
VISTAMAT_API void selectpicc(int id);
VISTAMAT_API void copypic(int id, int width, int height, int x, int y, const unsigned char* bgra);
VISTAMAT_API void picdispoff(int shown);
VISTAMAT_API void deletepic(void);
VISTAMAT_API void clearselectpicc(void);
VISTAMAT_API void picresize(int step);
VISTAMAT_API void picdragmovxy(int x, int y);
VISTAMAT_API void mousemovxy(int x, int y);
VISTAMAT_API void setcap2tran90(int preset);
VISTAMAT_API void setcap2dist(int shown);
VISTAMAT_API void setdispcap1(int flag);
VISTAMAT_API void sethorizonpic(int flag);

/* Caption layers 2 to 7. */
VISTAMAT_API void SetCZCopy(int layer, int width, int height, int columns, const unsigned char* bgra);
VISTAMAT_API void SetCZState(int layer, bool on);
VISTAMAT_API void SetCZDisp(int layer, int x, int y, int unused, bool show);

/* Keying. */
VISTAMAT_API void SetKeyPara(int maxValue, int minValue, int bridgeValue,
                             int cutTop, int cutBottom, int cutLeft, int cutRight);
VISTAMAT_API void KeyBlueGreen(int blue);
VISTAMAT_API void setkeystate(int on);
VISTAMAT_API void setkeycolor(int flag);
VISTAMAT_API void autotestkey(bool* blue, int* highValue, int* lowValue, int* rangeMax, int* rangeMin);
VISTAMAT_API void SetColorFrantR(int index, unsigned char value);
VISTAMAT_API void SetColorFrantG(int index, unsigned char value);
VISTAMAT_API void SetColorFrantB(int index, unsigned char value);
VISTAMAT_API void SetColorFrantY(int index, unsigned char value);
VISTAMAT_API void setbeauty(int on);

/* Layout. */
VISTAMAT_API void camresize(float sx, float sy);
VISTAMAT_API void cammove(int x, int y);
VISTAMAT_API void setrolexy(int x, int y);
VISTAMAT_API void setrolesize(float scale);
VISTAMAT_API void getresizepara(double* cameraSx, double* cameraSy, double* cameraX, double* cameraY,
                                double* personScale, double* personX, double* personY);
VISTAMAT_API void touchmove(int dx, int dy);
VISTAMAT_API void touchresize(float delta);
VISTAMAT_API void resetall(void);

/* Output. */
VISTAMAT_API void Setdisp(HWND preview, int x, int y, int width, int height);
VISTAMAT_API void SetdispResize(int x, int y, int width, int height);
VISTAMAT_API void SetdispFull(HWND fullScreen);
VISTAMAT_API void grabvideo(void);

/* Callbacks. */
VISTAMAT_API void RunframeCallBack(VistamatFrameHook hook);
VISTAMAT_API void RunVolCallBack(VistamatLevelGetter left, VistamatLevelGetter right);
VISTAMAT_API void savedata(VistamatSaveData callback);

/* Start and end. */
VISTAMAT_API void OpenIconFile(const char* path, bool lit);
VISTAMAT_API void LoadFinished(void);
VISTAMAT_API void losdini(void);
VISTAMAT_API unsigned char* getlobgr(void);
VISTAMAT_API void ExitSystem(void);

#ifdef __cplusplus
}
#endif

#endif /* VISTAMAT1080_H */
