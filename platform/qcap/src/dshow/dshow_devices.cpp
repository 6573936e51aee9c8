#include "dshow_devices.h"

#include "libqcap.h"

#include <dshow.h>

#include <algorithm>
#include <functional>

namespace qcap {

namespace {

std::wstring ReadProperty(IPropertyBag* bag, const wchar_t* name) {
    VARIANT value;
    VariantInit(&value);
    std::wstring text;
    if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
        text = value.bstrVal;
    VariantClear(&value);
    return text;
}

// The path a device is known by. Devices without a device path (audio inputs,
// software cameras) go by their moniker's display name, which begins with "@":
// callers cut their device entries at the last "@", so the path holds none.
std::wstring PathOf(IMoniker* moniker, IPropertyBag* bag) {
    std::wstring path = ReadProperty(bag, L"DevicePath");
    if (path.empty()) {
        LPOLESTR display = nullptr;
        if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &display)) && display) {
            path = display;
            CoTaskMemFree(display);
        }
    }
    path.erase(std::remove(path.begin(), path.end(), L'@'), path.end());
    return path;
}

// Calls `visit` (moniker, device) for every device of the kind until it returns false.
void ForEachDevice(int kind, const std::function<bool(IMoniker*, const DShowDevice&)>& visit) {
    ComPtr<ICreateDevEnum> enumerator;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                enumerator.PutVoid())))
        return;
    const CLSID& category =
        kind == LIBQCAP_KIND_VIDEO ? CLSID_VideoInputDeviceCategory : CLSID_AudioInputDeviceCategory;
    ComPtr<IEnumMoniker> monikers;
    // S_FALSE: the category is empty, and no enumerator comes back.
    if (enumerator->CreateClassEnumerator(category, monikers.Put(), 0) != S_OK || !monikers) return;
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, moniker.Put(), nullptr) == S_OK) {
        ComPtr<IPropertyBag> bag;
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) continue;
        DShowDevice device{ReadProperty(bag.Get(), L"FriendlyName"), PathOf(moniker.Get(), bag.Get())};
        if (device.name.empty() || device.path.empty()) continue;
        if (!visit(moniker.Get(), device)) return;
    }
}

}  // namespace

std::vector<DShowDevice> EnumerateDShowDevices(int kind) {
    std::vector<DShowDevice> devices;
    ScopedCom com;
    if (!com.Usable()) return devices;
    ForEachDevice(kind, [&](IMoniker*, const DShowDevice& device) {
        devices.push_back(device);
        return true;
    });
    return devices;
}

ComPtr<IMoniker> FindDShowDevice(int kind, const std::wstring& path) {
    ComPtr<IMoniker> found;
    ForEachDevice(kind, [&](IMoniker* moniker, const DShowDevice& device) {
        if (device.path != path) return true;
        moniker->AddRef();
        found = ComPtr<IMoniker>::Adopt(moniker);
        return false;
    });
    return found;
}

}  // namespace qcap
