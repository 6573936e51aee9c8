// The devices the layer offers: the system's capture devices, then the test
// devices when the settings enable them.
#pragma once

#include "capture_session.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qcap {

enum class DeviceOrigin { kDirectShow, kTestCamera, kTestMicrophone };

struct DeviceEntry {
    int kind = LIBQCAP_KIND_VIDEO;
    std::wstring name;
    std::wstring path;  // never holds "@": callers split their entries at the last "@"
    DeviceOrigin origin = DeviceOrigin::kDirectShow;
    std::wstring media_file;  // what a test device plays; empty: generated
};

std::vector<DeviceEntry> ListDevices(int kind);

// The device whose path, or else whose name, equals `text`; an empty text
// names the first device of the kind.
std::optional<DeviceEntry> FindDevice(int kind, const std::wstring& text);

// Opens the device for a slot; null when it cannot be opened.
std::unique_ptr<CaptureSession> OpenSession(const DeviceEntry& device, const OpenRequest& request,
                                            SessionSink& sink);

}  // namespace qcap
