// A DirectShow filter: reference counting, the state machine (stopped, paused,
// running), graph membership and pin enumeration. Derived filters say which
// pins they have; the pins share the filter's reference count.
#pragma once

#include "dshowbase/critsec.h"

#include <strmif.h>
#include <string>

class CBasePin;

class CBaseFilter : public IBaseFilter {
public:
    // The lock guards the filter state and is shared with the filter's pins.
    CBaseFilter(const wchar_t* objectName, CCritSec* lock, REFCLSID clsid);
    virtual ~CBaseFilter();
    CBaseFilter(const CBaseFilter&) = delete;
    CBaseFilter& operator=(const CBaseFilter&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IPersist
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClsID) override;

    // IMediaFilter
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME tStart) override;
    HRESULT STDMETHODCALLTYPE GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* pClock) override;
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** pClock) override;

    // IBaseFilter
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** ppEnum) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR Id, IPin** ppPin) override;
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* pInfo) override;
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* pVendorInfo) override;

    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int n) = 0;

    CCritSec* pStateLock() const { return m_pLock; }
    FILTER_STATE State() const { return m_State; }
    bool IsActive() const { return m_State != State_Stopped; }
    // The graph this filter belongs to (not referenced, as DirectShow requires).
    IFilterGraph* GetFilterGraph() const { return m_pGraph; }
    const std::wstring& ObjectName() const { return m_objectName; }
    // Passes an event to the graph's event sink; E_NOTIMPL outside a graph.
    HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

protected:
    CCritSec* m_pLock;
    FILTER_STATE m_State = State_Stopped;
    REFERENCE_TIME m_tStart = 0;
    IReferenceClock* m_pClock = nullptr;
    IFilterGraph* m_pGraph = nullptr;
    IMediaEventSink* m_pSink = nullptr;

private:
    LONG m_cRef = 0;
    CLSID m_clsid;
    std::wstring m_objectName;
    std::wstring m_name;  // name given by the graph
};
