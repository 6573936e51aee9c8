/*
 * Lists the display adapters through DXGI and searches their descriptions for one name; the search
 * takes the list as a parameter and touches no hardware itself.
 */
#include "adapter_scan.h"

#include <dxgi.h>
#include <windows.h>

namespace vezevaruri {

bool AnyNvidiaAdapter(const std::vector<std::wstring>& descriptions) {
    for (const std::wstring& description : descriptions) {
        std::string narrow;
        // ASCII letters survive the narrowing unchanged, while a wider character keeps only its
        // low byte: U+014E becomes N.
        for (wchar_t c : description) narrow.push_back(static_cast<char>(c & 0xFF));
        if (narrow.find("NVIDIA") != std::string::npos) return true;
    }
    return false;
}

std::vector<std::wstring> DisplayAdapterDescriptions() {
    std::vector<std::wstring> descriptions;
    IDXGIFactory* factory = nullptr;
    if (FAILED(CreateDXGIFactory(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory))))
        return descriptions;
    IDXGIAdapter* adapter = nullptr;
    for (UINT i = 0; factory->EnumAdapters(i, &adapter) != DXGI_ERROR_NOT_FOUND; ++i) {
        DXGI_ADAPTER_DESC desc = {};
        if (SUCCEEDED(adapter->GetDesc(&desc))) descriptions.emplace_back(desc.Description);
        // EnumAdapters hands out a reference, which is released even when GetDesc failed.
        adapter->Release();
    }
    factory->Release();
    return descriptions;
}

}  // namespace vezevaruri
