/*
 * Moves the filter between stopped, paused and running by calling Active, Run or Inactive on its
 * connected pins, and records the new state only after those calls. State changes, the clock,
 * graph membership and pin lookup work under m_pLock, which its owning thread can enter again.
 * CBasePin forwards its reference counting here, so a reference on a pin keeps the whole filter
 * alive.
 */
#include "dshowbase/base_filter.h"

#include "dshowbase/base_pin.h"
#include "enumerators.h"

#include <new>
#include <string.h>
#include <vfwmsgs.h>

// The reference count starts at 0, so the creator must take the first reference before handing the
// filter out: a passing AddRef and Release pair would go 0, 1, 0 and delete it.
CBaseFilter::CBaseFilter(const wchar_t* objectName, CCritSec* lock, REFCLSID clsid)
    : m_pLock(lock), m_clsid(clsid), m_objectName(objectName != nullptr ? objectName : L"") {}

// The clock is the only interface held with a reference; m_pGraph and m_pSink are borrowed and
// must not be released here.
CBaseFilter::~CBaseFilter() {
    if (m_pClock != nullptr) m_pClock->Release();
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPersist) ||
        IsEqualIID(riid, IID_IMediaFilter) || IsEqualIID(riid, IID_IBaseFilter)) {
        *ppv = static_cast<IBaseFilter*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CBaseFilter::AddRef() {
    return InterlockedIncrement(&m_cRef);
}

ULONG STDMETHODCALLTYPE CBaseFilter::Release() {
    // The result is kept in a local because m_cRef is gone once the object has been deleted.
    LONG n = InterlockedDecrement(&m_cRef);
    if (n == 0) delete this;
    return n;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetClassID(CLSID* pClsID) {
    if (pClsID == nullptr) return E_POINTER;
    *pClsID = m_clsid;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Stop() {
    CAutoLock lock(m_pLock);
    HRESULT result = S_OK;
    if (m_State != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                HRESULT hr = pin->Inactive();
                // A failing pin does not end the loop: the remaining pins are still made inactive,
                // the filter still becomes stopped, and the first error is the one returned.
                if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            }
        }
    }
    m_State = State_Stopped;
    return result;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Pause() {
    CAutoLock lock(m_pLock);
    if (m_State == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                HRESULT hr = pin->Active();
                if (FAILED(hr)) return hr;
            }
        }
    }
    // Coming from running, only the state changes; the pins get no call, as they are already
    // active.
    m_State = State_Paused;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Run(REFERENCE_TIME tStart) {
    CAutoLock lock(m_pLock);
    m_tStart = tStart;
    if (m_State == State_Stopped) {
        // Pins must be active before they run, so a stopped filter passes through Pause first.
        // Pause takes the same lock again on this thread and leaves State_Paused, which lets the
        // loop below call Run on the pins.
        HRESULT hr = Pause();
        if (FAILED(hr)) return hr;
    }
    if (m_State != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                HRESULT hr = pin->Run(tStart);
                if (FAILED(hr)) return hr;
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

// The timeout is ignored: there is no intermediate state to wait for, so the current state is
// reported at once.
HRESULT STDMETHODCALLTYPE CBaseFilter::GetState(DWORD, FILTER_STATE* State) {
    if (State == nullptr) return E_POINTER;
    *State = m_State;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::SetSyncSource(IReferenceClock* pClock) {
    CAutoLock lock(m_pLock);
    // The new clock is referenced before the old one is released, so setting the same clock again
    // cannot drop its last reference in between.
    if (pClock != nullptr) pClock->AddRef();
    if (m_pClock != nullptr) m_pClock->Release();
    m_pClock = pClock;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetSyncSource(IReferenceClock** pClock) {
    if (pClock == nullptr) return E_POINTER;
    CAutoLock lock(m_pLock);
    *pClock = m_pClock;
    if (m_pClock != nullptr) m_pClock->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::EnumPins(IEnumPins** ppEnum) {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumPins(this);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::FindPin(LPCWSTR Id, IPin** ppPin) {
    if (ppPin == nullptr || Id == nullptr) return E_POINTER;
    CAutoLock lock(m_pLock);
    for (int i = 0; i < GetPinCount(); ++i) {
        CBasePin* pin = GetPin(i);
        if (pin == nullptr) continue;
        LPWSTR id = nullptr;
        if (SUCCEEDED(pin->QueryId(&id))) {
            // Pins are matched by id, not by name, so a pin given another id through SetPinId is
            // found only under that one. The comparison is case-sensitive, and QueryId's string
            // must be freed for each pin looked at.
            bool same = wcscmp(id, Id) == 0;
            CoTaskMemFree(id);
            if (same) {
                *ppPin = pin;
                pin->AddRef();
                return S_OK;
            }
        }
    }
    *ppPin = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryFilterInfo(FILTER_INFO* pInfo) {
    if (pInfo == nullptr) return E_POINTER;
    size_t n = m_name.size();
    // Longer names are cut to leave room for the terminator: with 128 characters in achName, a
    // name of 200 keeps its first 127.
    if (n >= sizeof(pInfo->achName) / sizeof(WCHAR)) n = sizeof(pInfo->achName) / sizeof(WCHAR) - 1;
    memcpy(pInfo->achName, m_name.c_str(), n * sizeof(WCHAR));
    pInfo->achName[n] = 0;
    pInfo->pGraph = m_pGraph;
    if (m_pGraph != nullptr) m_pGraph->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
    CAutoLock lock(m_pLock);
    // The graph holds the filter; a reference back would make a cycle.
    m_pGraph = pGraph;
    m_pSink = nullptr;
    if (pGraph != nullptr) {
        IMediaEventSink* sink = nullptr;
        if (SUCCEEDED(pGraph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)))) {
            m_pSink = sink;
            // The sink is kept without a reference for the same reason as the graph. It is usable
            // only while the filter is in the graph, and joining with a null graph clears it.
            sink->Release();
        }
    }
    m_name = pName != nullptr ? pName : L"";
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryVendorInfo(LPWSTR*) {
    return E_NOTIMPL;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    IMediaEventSink* sink = m_pSink;
    if (sink == nullptr) return E_NOTIMPL;
    return sink->Notify(code, param1, param2);
}
