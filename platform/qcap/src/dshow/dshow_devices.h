// The system's video and audio capture devices, as DirectShow lists them.
#pragma once

#include "com_ptr.h"

#include <strmif.h>

#include <string>
#include <vector>

namespace qcap {

struct DShowDevice {
    std::wstring name;  // friendly name
    std::wstring path;  // device path, or the moniker's display name; without "@"
};

// Lists the devices of a kind (LIBQCAP_KIND_*); any thread.
std::vector<DShowDevice> EnumerateDShowDevices(int kind);

// The moniker of the device with this path; on a thread with COM.
ComPtr<IMoniker> FindDShowDevice(int kind, const std::wstring& path);

}  // namespace qcap
