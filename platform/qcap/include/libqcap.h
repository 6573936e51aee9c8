// libqcap: capture devices (cameras and microphones) opened in numbered slots.
//
// A slot holds one opened device. Video slots deliver whole pictures in the
// colour space chosen with LIBQCAP_SEL_COLSPACE; audio slots deliver
// fixed-size buffers of 16-bit interleaved PCM. Buffers reach the frame
// callback on the layer's own threads and are valid only during the call.
//
// Results: 0 (or a count) for success, -1 for failure. A failed call changes
// nothing, except LIBQCAP_CREATE on a known device that cannot be opened,
// which leaves the slot empty (its previous device is closed first).
//
// Any thread may call any function. A frame callback may call the layer for
// other slots; calls about its own slot from inside its callback return -1, and
// so does LIBQCAP_UNINIT_ALL from inside any frame callback.
#pragma once

#include <wchar.h>

#ifdef LIBQCAP_BUILD
#define LIBQCAP_API __declspec(dllexport)
#else
#define LIBQCAP_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Device kinds, also the kind argument of the callbacks.
enum {
    LIBQCAP_KIND_VIDEO = 0,
    LIBQCAP_KIND_AUDIO = 1,
};

// Slots 0 to LIBQCAP_SLOT_COUNT - 1 exist.
enum { LIBQCAP_SLOT_COUNT = 64 };

// Preferred device stream format of a video slot (LIBQCAP_VIDEO_FORMAT::format).
enum {
    LIBQCAP_FORMAT_ANY = 0,
    LIBQCAP_FORMAT_YUY2 = 1,
    LIBQCAP_FORMAT_RGB24 = 2,
    LIBQCAP_FORMAT_MJPG = 4,
};

// Colour spaces of the delivered pictures (LIBQCAP_SEL_COLSPACE), numbered as
// FFmpeg numbers its pixel formats.
enum {
    LIBQCAP_COLSPACE_YUYV422 = 1,  // packed 4:2:2, bytes Y0 U Y1 V; width * height * 2 bytes
    LIBQCAP_COLSPACE_BGR24 = 3,    // 24-bit RGB, bytes B G R, top row first; width * height * 3 bytes
};

typedef struct LIBQCAP_VIDEO_FORMAT {
    int width;       // requested device picture size
    int height;
    int frame_rate;  // frames per second
    int format;      // LIBQCAP_FORMAT_*: stream format to prefer among those the device offers
} LIBQCAP_VIDEO_FORMAT;

typedef struct LIBQCAP_AUDIO_FORMAT {
    int channels;      // 1 to 8
    int sample_rate;   // samples per second and channel
    int buffer_bytes;  // bytes per delivered buffer, a whole number of 16-bit sample frames
} LIBQCAP_AUDIO_FORMAT;

// One call per device: kind, display name, device path. The return value is ignored.
typedef int (*LIBQCAP_DEVICE_CALLBACK)(int kind, const wchar_t* name, const wchar_t* path);

// One call per picture or PCM buffer. The return value is ignored.
typedef int (*LIBQCAP_FRAME_CALLBACK)(int slot, int kind, const void* buffer, unsigned bytes);

// Prepares the layer. Optional: every other call works without it. Returns 0.
LIBQCAP_API int LIBQCAP_INIT_ALL(void);

// Calls `callback` for every device of `kind` before it returns (the callback may
// create slots). Returns the number of devices, or -1 for a bad kind or callback.
LIBQCAP_API int LIBQCAP_ENUM_DEVICE(int kind, LIBQCAP_DEVICE_CALLBACK callback);

// Opens the device named by `device` (its path or, failing that, its name; an empty
// text names the first device of the kind) in `slot`, replacing the slot's device.
// Video devices need `video`, audio devices `audio`; the other may be null.
// The slot starts stopped; a video slot delivers LIBQCAP_COLSPACE_YUYV422 at the
// requested size until LIBQCAP_SEL_COLSPACE says otherwise.
// `reserved` to `reserved3` are not used (pass 0).
LIBQCAP_API int LIBQCAP_CREATE(int slot, int kind, const wchar_t* device, int reserved,
                               const LIBQCAP_VIDEO_FORMAT* video, const LIBQCAP_AUDIO_FORMAT* audio,
                               LIBQCAP_FRAME_CALLBACK callback, int reserved1, int reserved2,
                               int reserved3);

// Chooses the colour space and size of a video slot's pictures; takes effect
// with the next picture, also while the slot runs.
LIBQCAP_API int LIBQCAP_SEL_COLSPACE(int slot, int colour_space, int width, int height);

// Buffers start to flow (0 also when already running).
LIBQCAP_API int LIBQCAP_START(int slot);

// After it returns no callback of the slot runs until the next LIBQCAP_START.
LIBQCAP_API int LIBQCAP_STOP(int slot);

// Stops the slot, closes its device and joins its threads.
LIBQCAP_API int LIBQCAP_DESTROY(int slot);

// Shows the device driver's property page of the slot's device in a window of
// its own; returns at once (0), or -1 when the device has no property page.
LIBQCAP_API int LIBQCAP_DISPLAY_PROPPAGE(int slot);

// Destroys every slot. Returns 0.
LIBQCAP_API int LIBQCAP_UNINIT_ALL(void);

#ifdef __cplusplus
}
#endif
