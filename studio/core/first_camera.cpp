/*
 * Starts the capture SDK with one camera and shuts it down.
 */
#include "first_camera.h"

#include "capture_slots.h"
#include "settings_file.h"

namespace {

// Enumeration takes a callback, but only the returned count matters here.
int IgnoreDevice(int, const wchar_t*, const wchar_t*) { return 0; }

}  // namespace

bool OpenFirstCameraAtStart() {
    LIBQCAP_INIT_ALL();
    if (LIBQCAP_ENUM_DEVICE(LIBQCAP_KIND_VIDEO, IgnoreDevice) <= 0) return false;
    return OpenCaptureSlot(kFirstVideoSlot, ReadSetting(setting::kCamIndex)) == 0;
}

void CloseCaptureDevices() { LIBQCAP_UNINIT_ALL(); }
