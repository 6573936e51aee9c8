/*
 * Opens the capture SDK's two video slots and passes their pictures to the engine. One table
 * serves both directions: OpenCaptureSlot takes the requested format from it, and
 * CaptureFrameCallback looks the same row up by slot number to check the buffer length and to name
 * the picture size.
 */
#include "capture_slots.h"

#include "Vistamat1080.h"
#include "closing_flag.h"
#include "startup_trace.h"

#include <atomic>

namespace {

// frameBytes is width x height x bytes a pixel: 2 for YUV 4:2:2 gives 4,147,200, 3 for BGR24 gives
// 2,764,800.
const CaptureSlotFormat kFormats[] = {
    {kFirstVideoSlot, {1920, 1080, 25, LIBQCAP_FORMAT_MJPG}, LIBQCAP_COLSPACE_YUYV422, 1920, 1080, 1920u * 1080u * 2u},
    {kSecondVideoSlot, {1280, 720, 25, LIBQCAP_FORMAT_MJPG}, LIBQCAP_COLSPACE_BGR24, 1280, 720, 1280u * 720u * 3u},
};

}  // namespace

const CaptureSlotFormat* CaptureFormatOf(int slot) {
    for (const CaptureSlotFormat& format : kFormats) {
        if (format.slot == slot) return &format;
    }
    return nullptr;
}

int OpenCaptureSlot(int slot, const CString& device) {
    const CaptureSlotFormat* format = CaptureFormatOf(slot);
    if (format == nullptr) return -1;
    const int created = LIBQCAP_CREATE(slot, LIBQCAP_KIND_VIDEO, device, 0, &format->device, nullptr,
                                       CaptureFrameCallback, 0, 0, 0);
    if (created != 0) return created;
    LIBQCAP_SEL_COLSPACE(slot, format->colourSpace, format->width, format->height);
    LIBQCAP_START(slot);
    return created;
}

int CaptureFrameCallback(int slot, int kind, const void* buffer, unsigned bytes) {
    // Lives until the function returns, so SetProgramClosing waits for a copy already under way.
    FrameDeliveryScope delivery;
    if (!delivery.Admitted() || kind != LIBQCAP_KIND_VIDEO || buffer == nullptr) return 0;
    const CaptureSlotFormat* format = CaptureFormatOf(slot);
    // The SDK's size may change with SEL_COLSPACE: never read past what it handed over.
    if (format == nullptr || bytes < format->frameBytes) return 0;
    const auto* pixels = static_cast<const unsigned char*>(buffer);
    if (slot == kFirstVideoSlot) {
        static std::atomic<bool> first{true};
        // exchange lets one call alone see true, even with frames arriving on several threads.
        if (first.exchange(false)) TraceStartupStep("first camera frame");
        copypeompgbuf(format->width, format->height, pixels);
    } else {
        copycap2buf(format->width, format->height, pixels, 0);
    }
    return 0;
}
