/*
 * Checks the arguments of the capture calls and passes them on to one of a fixed set of slots,
 * which do the actual work. One shared instance owns the slots, and calls for a single slot find
 * it through SlotFor, which also turns away calls a slot's callback makes about itself. Bad
 * arguments give -1 before a slot is touched.
 */
#include "capture_layer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qcap {

namespace {

// Accepts 1 to 240 frames per second. The size is tested as a YUYV422 target because that is what
// a new video slot delivers at first.
bool IsValidVideoFormat(const LIBQCAP_VIDEO_FORMAT& format) {
    const bool known_format = format.format == LIBQCAP_FORMAT_ANY || format.format == LIBQCAP_FORMAT_YUY2 ||
                              format.format == LIBQCAP_FORMAT_RGB24 || format.format == LIBQCAP_FORMAT_MJPG;
    return known_format && format.frame_rate > 0 && format.frame_rate <= 240 &&
           IsValidTarget({LIBQCAP_COLSPACE_YUYV422, format.width, format.height});
}

}  // namespace

CaptureLayer& CaptureLayer::Instance() {
    // Created once, on first use, and never deleted, so no slot is destroyed by static cleanup
    // while the process exits.
    static CaptureLayer* layer = new CaptureLayer;
    return *layer;
}

CaptureLayer::CaptureLayer() {
    // Damaged camera pictures are dropped; FFmpeg need not say so on stderr.
    av_log_set_level(AV_LOG_ERROR);
    for (int i = 0; i < LIBQCAP_SLOT_COUNT; ++i) slots_[i] = std::make_unique<CaptureSlot>(i);
}

int CaptureLayer::Init() { return 0; }

int CaptureLayer::EnumerateDevices(int kind, LIBQCAP_DEVICE_CALLBACK callback) {
    if ((kind != LIBQCAP_KIND_VIDEO && kind != LIBQCAP_KIND_AUDIO) || !callback) return -1;
    // The list is complete before the first callback, and no lock is held during
    // the callbacks: they may open devices.
    const std::vector<DeviceEntry> devices = ListDevices(kind);
    for (const DeviceEntry& device : devices) callback(kind, device.name.c_str(), device.path.c_str());
    return static_cast<int>(devices.size());
}

int CaptureLayer::Create(int slot, int kind, const wchar_t* device, const LIBQCAP_VIDEO_FORMAT* video,
                         const LIBQCAP_AUDIO_FORMAT* audio, LIBQCAP_FRAME_CALLBACK callback) {
    CaptureSlot* target = SlotFor(slot);
    if (!target || !device || !callback) return -1;
    OpenRequest request;
    request.kind = kind;
    if (kind == LIBQCAP_KIND_VIDEO) {
        if (!video || !IsValidVideoFormat(*video)) return -1;
        request.video = *video;
    } else if (kind == LIBQCAP_KIND_AUDIO) {
        if (!audio) return -1;
        request.audio = {audio->channels, audio->sample_rate, audio->buffer_bytes};
        if (!IsValidPcmFormat(request.audio)) return -1;
    } else {
        return -1;
    }
    // Everything that can be checked beforehand is settled by now, so an unknown device leaves the
    // slot's present one running.
    const std::optional<DeviceEntry> entry = FindDevice(kind, device);
    if (!entry) return -1;
    return target->Create(*entry, request, callback);
}

int CaptureLayer::SelectColourSpace(int slot, int colour_space, int width, int height) {
    CaptureSlot* target = SlotFor(slot);
    const PictureTarget picture{colour_space, width, height};
    if (!target || !IsValidTarget(picture)) return -1;
    return target->SelectColourSpace(picture);
}

int CaptureLayer::Start(int slot) {
    CaptureSlot* target = SlotFor(slot);
    return target ? target->Start() : -1;
}

int CaptureLayer::Stop(int slot) {
    CaptureSlot* target = SlotFor(slot);
    return target ? target->Stop() : -1;
}

int CaptureLayer::Destroy(int slot) {
    CaptureSlot* target = SlotFor(slot);
    return target ? target->Destroy() : -1;
}

int CaptureLayer::ShowPropertyPage(int slot) {
    CaptureSlot* target = SlotFor(slot);
    return target ? target->ShowPropertyPage() : -1;
}

int CaptureLayer::Uninit() {
    // From inside a callback this would wait for that very callback.
    if (DeliveringSlot() >= 0) return -1;
    // Results are ignored, so one slot's failure doesn't keep the rest from being destroyed.
    for (auto& slot : slots_) slot->Destroy();
    return 0;
}

// Returns null for a number out of range and for the slot whose callback is running on this
// thread. A callback of slot 3 may thus stop slot 4, but stopping slot 3 would wait for itself and
// is refused.
CaptureSlot* CaptureLayer::SlotFor(int slot) {
    if (slot < 0 || slot >= LIBQCAP_SLOT_COUNT || slot == DeliveringSlot()) return nullptr;
    return slots_[slot].get();
}

}  // namespace qcap
