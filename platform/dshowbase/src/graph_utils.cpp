#include "dshowbase/graph_utils.h"

#include <oleauto.h>
#include <stdio.h>
#include <uuids.h>
#include <wchar.h>

HRESULT FindPinByDirection(IBaseFilter* filter, PIN_DIRECTION dir, IPin** ppPin) {
    if (filter == nullptr || ppPin == nullptr) return E_POINTER;
    *ppPin = nullptr;
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins)) || pins == nullptr) return E_FAIL;
    IPin* pin = nullptr;
    HRESULT result = E_FAIL;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == dir) {
            *ppPin = pin;
            result = S_OK;
            break;
        }
        pin->Release();
    }
    pins->Release();
    return result;
}

namespace {

bool MonikerHasName(IMoniker* moniker, const wchar_t* friendlyName) {
    IPropertyBag* bag = nullptr;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))))
        return false;
    VARIANT value;
    VariantInit(&value);
    bool same = SUCCEEDED(bag->Read(L"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR &&
                value.bstrVal != nullptr && wcscmp(value.bstrVal, friendlyName) == 0;
    VariantClear(&value);
    bag->Release();
    return same;
}

}  // namespace

namespace {

HRESULT SearchCategoryOnce(REFCLSID category, const wchar_t* friendlyName, IBaseFilter** ppFilter) {
    ICreateDevEnum* devices = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                  reinterpret_cast<void**>(&devices));
    if (FAILED(hr)) return hr;
    IEnumMoniker* monikers = nullptr;
    hr = devices->CreateClassEnumerator(category, &monikers, 0);
    devices->Release();
    if (hr != S_OK || monikers == nullptr) return E_FAIL;  // S_FALSE: the category is empty

    hr = E_FAIL;
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        if (MonikerHasName(moniker, friendlyName)) {
            hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(ppFilter));
            moniker->Release();
            break;
        }
        moniker->Release();
    }
    monikers->Release();
    if (FAILED(hr)) *ppFilter = nullptr;
    return hr;
}


// Our own programs list device categories one at a time (the studio, its
// helpers and its tools on one desktop), so none of them meets another's
// rebuild of the list.
class CategoryListingTurn {
public:
    CategoryListingTurn() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\QelmoraDeviceCategoryListing")) {
        if (mutex_ == nullptr) return;
        const DWORD got = WaitForSingleObject(mutex_, 10000);
        held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
    ~CategoryListingTurn() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_ != nullptr) CloseHandle(mutex_);
    }
    CategoryListingTurn(const CategoryListingTurn&) = delete;
    CategoryListingTurn& operator=(const CategoryListingTurn&) = delete;

private:
    HANDLE mutex_;
    bool held_ = false;
};

}  // namespace

HRESULT FindFilterByFriendlyName(REFCLSID category, const wchar_t* friendlyName, IBaseFilter** ppFilter) {
    if (friendlyName == nullptr || ppFilter == nullptr) return E_POINTER;
    *ppFilter = nullptr;
    // Each enumeration rebuilds the category's list of devices in the user's
    // registry (under Wine it is deleted and written again), so a program
    // enumerating at the same moment can leave it briefly empty or half
    // written. Our programs take turns; for any other, a device not found is
    // looked for again a few times before the search gives up. The pauses grow
    // and differ between processes.
    HRESULT hr = E_FAIL;
    const DWORD spread = GetCurrentProcessId() / 4;
    for (int attempt = 0; attempt < 12; ++attempt) {
        if (attempt > 0) Sleep(10 * attempt + (spread + 7 * attempt) % 13);
        CategoryListingTurn turn;
        hr = SearchCategoryOnce(category, friendlyName, ppFilter);
        if (SUCCEEDED(hr) || hr == CO_E_NOTINITIALIZED) break;
    }
    return hr;
}

HRESULT AddGraphToRot(IUnknown* graph, DWORD* pdwRegister) {
    if (graph == nullptr || pdwRegister == nullptr) return E_POINTER;
    IRunningObjectTable* table = nullptr;
    HRESULT hr = GetRunningObjectTable(0, &table);
    if (FAILED(hr)) return hr;
    wchar_t item[128];
    swprintf(item, 128, L"FilterGraph %08llx pid %08lx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(graph)),
             static_cast<unsigned long>(GetCurrentProcessId()));
    IMoniker* moniker = nullptr;
    hr = CreateItemMoniker(L"!", item, &moniker);
    if (SUCCEEDED(hr)) {
        hr = table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, graph, moniker, pdwRegister);
        moniker->Release();
    }
    table->Release();
    return hr;
}

void RemoveGraphFromRot(DWORD dwRegister) {
    IRunningObjectTable* table = nullptr;
    if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
        table->Revoke(dwRegister);
        table->Release();
    }
}
