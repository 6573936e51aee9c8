// The program's capture slots in the capture SDK (libqcap): slot 7 is the
// first video, slot 8 the second video, slot 48 the recording library's
// microphone. Opening a video slot creates it with the slot's format and the
// frame receiver, chooses the colour space the engine input takes and starts it.
#pragma once

#include <afx.h>

#include "libqcap.h"

constexpr int kFirstVideoSlot = 7;
constexpr int kSecondVideoSlot = 8;
constexpr int kMicrophoneSlot = 48;

// What a video slot asks of its device and delivers to the engine.
struct CaptureSlotFormat {
    int slot;
    LIBQCAP_VIDEO_FORMAT device;  // requested from the device: size, 25 frames a second, MJPG
    int colourSpace;              // delivered pixels: YUV 4:2:2 for slot 7, 24-bit RGB for slot 8
    int width, height;            // delivered picture size
    unsigned frameBytes;          // bytes of one whole delivered picture
};

// The format of slot 7 or 8; null for any other slot.
const CaptureSlotFormat* CaptureFormatOf(int slot);

// LIBQCAP_CREATE(slot, video, device, 0, format, null, CaptureFrameCallback,
// 0, 0, 0), then LIBQCAP_SEL_COLSPACE and LIBQCAP_START. `device` is a device
// path; an empty one opens the first camera. Returns LIBQCAP_CREATE's result
// (0 opened); a slot that did not open is neither configured nor started.
int OpenCaptureSlot(int slot, const CString& device);

// The frame receiver of slots 7 and 8, on the SDK's threads: a whole picture of
// slot 7 goes to the engine's first video (copypeompgbuf, 1920 x 1080), one of
// slot 8 to its second video (copycap2buf, 1280 x 720, no slide). A buffer
// shorter than a whole picture is dropped, and so is everything once the
// program is closing.
int CaptureFrameCallback(int slot, int kind, const void* buffer, unsigned bytes);
