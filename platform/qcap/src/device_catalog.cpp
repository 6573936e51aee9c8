/*
 * Builds the list of devices a caller can choose from and turns a chosen entry into an open
 * session. FindDevice makes a new list on each call and returns a copy of one entry. The origin
 * stored in that entry later tells OpenSession which implementation opens it, so the entry stays
 * usable without its list.
 */
#include "device_catalog.h"

#include "dshow/dshow_devices.h"
#include "dshow/dshow_session.h"
#include "test_devices/test_camera.h"
#include "test_devices/test_device_settings.h"
#include "test_devices/test_microphone.h"

namespace qcap {

namespace {
const wchar_t kTestCameraName[] = L"Qelmora Test Camera";
const wchar_t kTestCameraPath[] = L"qcap-test:camera";
const wchar_t kTestMicrophoneName[] = L"Qelmora Test Microphone";
const wchar_t kTestMicrophonePath[] = L"qcap-test:microphone";
}  // namespace

std::vector<DeviceEntry> ListDevices(int kind) {
    std::vector<DeviceEntry> devices;
    // The braces here and below fill DeviceEntry by position, so they depend on the order of its
    // fields.
    for (DShowDevice& found : EnumerateDShowDevices(kind))
        devices.push_back({kind, std::move(found.name), std::move(found.path), DeviceOrigin::kDirectShow, {}});
    const TestDeviceSettings settings = LoadTestDeviceSettings();
    if (settings.enabled) {
        if (kind == LIBQCAP_KIND_VIDEO)
            devices.push_back({kind, kTestCameraName, kTestCameraPath, DeviceOrigin::kTestCamera,
                               settings.camera_clip});
        else
            devices.push_back({kind, kTestMicrophoneName, kTestMicrophonePath,
                               DeviceOrigin::kTestMicrophone, settings.microphone_wav});
    }
    return devices;
}

std::optional<DeviceEntry> FindDevice(int kind, const std::wstring& text) {
    std::vector<DeviceEntry> devices = ListDevices(kind);
    if (devices.empty()) return std::nullopt;
    // System devices are listed first, so a test device becomes the default only when there are
    // none.
    if (text.empty()) return devices.front();
    // Paths are tried over the whole list before any name. If two cameras share a friendly name,
    // the name gives the first one listed, while the path still tells them apart.
    for (const DeviceEntry& device : devices)
        if (device.path == text) return device;
    for (const DeviceEntry& device : devices)
        if (device.name == text) return device;
    return std::nullopt;
}

std::unique_ptr<CaptureSession> OpenSession(const DeviceEntry& device, const OpenRequest& request,
                                            SessionSink& sink) {
    switch (device.origin) {
        case DeviceOrigin::kTestCamera:
            return TestCamera::Open(device.media_file, request.video.frame_rate, sink);
        case DeviceOrigin::kTestMicrophone:
            return TestMicrophone::Open(device.media_file, request.audio, sink);
        case DeviceOrigin::kDirectShow:
            return OpenDShowSession(device.path, request, sink);
    }
    return nullptr;
}

}  // namespace qcap
