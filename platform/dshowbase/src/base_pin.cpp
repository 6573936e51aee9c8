/*
 * Connects two pins by finding a media type both accept. Connect passes through AgreeMediaType and
 * TryMediaTypes to AttemptConnection, which calls the other pin's ReceiveConnection; that side
 * makes its own checks before either pin's CompleteConnect hook has the last word. Connecting and
 * disconnecting need a stopped filter and hold m_pLock throughout. m_Connected carries a reference
 * on the other pin and alone decides whether this one counts as connected.
 */
#include "dshowbase/base_pin.h"

#include "dshowbase/base_filter.h"
#include "enumerators.h"

#include <new>
#include <string.h>
#include <vfwmsgs.h>

namespace {

LPWSTR CopyToTaskMem(const std::wstring& text) {
    // The size includes the terminator: a three-letter id takes (3 + 1) * 2 = 8 bytes. The caller
    // frees the copy with CoTaskMemFree.
    size_t bytes = (text.size() + 1) * sizeof(WCHAR);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (copy != nullptr) memcpy(copy, text.c_str(), bytes);
    return copy;
}

}  // namespace

// m_id is initialized from m_name, which works because m_name is declared before it in the class;
// swapping the two declarations would read an unconstructed string. The filter pointer is stored
// without a reference, since the pin's own count is the filter's and would keep it alive forever.
CBasePin::CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*,
                   const wchar_t* pinName, PIN_DIRECTION dir)
    : m_pFilter(filter),
      m_pLock(lock),
      m_dir(dir),
      m_objectName(objectName != nullptr ? objectName : L""),
      m_name(pinName != nullptr ? pinName : L""),
      m_id(m_name) {}

CBasePin::~CBasePin() {
    if (m_Connected != nullptr) m_Connected->Release();
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPin)) {
        *ppv = static_cast<IPin*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CBasePin::AddRef() {
    return m_pFilter->AddRef();
}

ULONG STDMETHODCALLTYPE CBasePin::Release() {
    return m_pFilter->Release();
}

bool CBasePin::IsStopped() const {
    return m_pFilter->State() == State_Stopped;
}

HRESULT STDMETHODCALLTYPE CBasePin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) {
    if (pReceivePin == nullptr) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected != nullptr) return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    if (pmt != nullptr) {
        CMediaType wanted(*pmt);
        return AgreeMediaType(pReceivePin, &wanted);
    }
    return AgreeMediaType(pReceivePin, nullptr);
}

// A complete type gets exactly one attempt, with no search for alternatives. A partial or absent
// type starts the search, where a partial one acts as a filter on the candidates.
HRESULT CBasePin::AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt) {
    if (pmt != nullptr && !pmt->IsPartiallySpecified()) return AttemptConnection(pReceivePin, pmt);

    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    // The receiving pin's preferred types first, then ours.
    for (int round = 0; round < 2; ++round) {
        IEnumMediaTypes* types = nullptr;
        HRESULT hr = round == 0 ? pReceivePin->EnumMediaTypes(&types) : EnumMediaTypes(&types);
        if (FAILED(hr) || types == nullptr) continue;
        hr = TryMediaTypes(pReceivePin, pmt, types);
        types->Release();
        if (SUCCEEDED(hr)) return S_OK;
        // The general codes do not replace a more telling one. If the first round ends in
        // VFW_E_TYPE_NOT_ACCEPTED and the second finds no candidate, the caller still gets
        // VFW_E_TYPE_NOT_ACCEPTED.
        if (hr != E_FAIL && hr != VFW_E_NO_ACCEPTABLE_TYPES) failure = hr;
    }
    return failure;
}

HRESULT CBasePin::TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum) {
    if (FAILED(pEnum->Reset())) return E_FAIL;
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (;;) {
        AM_MEDIA_TYPE* next = nullptr;
        ULONG fetched = 0;
        if (pEnum->Next(1, &next, &fetched) != S_OK || fetched != 1 || next == nullptr) return failure;
        // The candidate is copied so that the enumerator's allocation can be freed at once,
        // whichever way this pass of the loop ends.
        CMediaType candidate(*next);
        DeleteMediaType(next);
        if (pmt != nullptr && !candidate.MatchesPartial(pmt)) continue;
        HRESULT hr = AttemptConnection(pReceivePin, &candidate);
        if (SUCCEEDED(hr)) return hr;
        // The error of the latest attempt is kept; candidates skipped by the filter above leave it
        // unchanged.
        failure = hr;
    }
}

// Tries one type from start to end. Each failure path ends in BreakConnect with m_Connected null,
// so the next candidate can start afresh.
HRESULT CBasePin::AttemptConnection(IPin* pReceivePin, const CMediaType* pmt) {
    HRESULT hr = CheckConnect(pReceivePin);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(pmt);
    if (hr != S_OK) {
        BreakConnect();
        // S_FALSE also means refusal but is a success code; passed on as it is, it would make
        // Connect's caller believe the pins are joined.
        return SUCCEEDED(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    hr = SetMediaType(pmt);
    if (SUCCEEDED(hr)) {
        // The link is set before the other pin is called, so ConnectedTo already answers if that
        // pin asks during ReceiveConnection.
        m_Connected = pReceivePin;
        m_Connected->AddRef();
        hr = pReceivePin->ReceiveConnection(this, pmt);
        if (SUCCEEDED(hr)) {
            hr = CompleteConnect(pReceivePin);
            if (SUCCEEDED(hr)) return S_OK;
            // The other pin has already accepted by now, so it must be told to let go, or it would
            // stay connected to a pin that dropped it.
            pReceivePin->Disconnect();
        }
        m_Connected->Release();
        m_Connected = nullptr;
    }
    BreakConnect();
    return hr;
}

// The receiving half of AttemptConnection: it makes the same checks from this pin's side but does
// not call back to connect the other pin, which is still waiting in its own attempt.
HRESULT STDMETHODCALLTYPE CBasePin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) {
    if (pConnector == nullptr || pmt == nullptr) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected != nullptr) return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(pConnector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    CMediaType type(*pmt);
    hr = CheckMediaType(&type);
    if (hr != S_OK) {
        BreakConnect();
        return SUCCEEDED(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    hr = SetMediaType(&type);
    if (SUCCEEDED(hr)) {
        m_Connected = pConnector;
        m_Connected->AddRef();
        hr = CompleteConnect(pConnector);
        if (SUCCEEDED(hr)) return S_OK;
        m_Connected->Release();
        m_Connected = nullptr;
    }
    BreakConnect();
    return hr;
}

HRESULT STDMETHODCALLTYPE CBasePin::Disconnect() {
    CAutoLock lock(m_pLock);
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    if (m_Connected == nullptr) return S_FALSE;
    // BreakConnect runs while m_Connected is still set, unlike after a failed attempt. If it
    // fails, the pin stays connected and keeps its reference.
    HRESULT hr = BreakConnect();
    if (FAILED(hr)) return hr;
    m_Connected->Release();
    m_Connected = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectedTo(IPin** pPin) {
    if (pPin == nullptr) return E_POINTER;
    CAutoLock lock(m_pLock);
    *pPin = m_Connected;
    if (m_Connected == nullptr) return VFW_E_NOT_CONNECTED;
    m_Connected->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
    if (pmt == nullptr) return E_POINTER;
    CAutoLock lock(m_pLock);
    // m_mt is not cleared on disconnecting or after a failed attempt, so m_Connected decides
    // whether it means anything. Zeroing the result leaves the caller no stray format pointer to
    // free.
    if (m_Connected == nullptr) {
        memset(pmt, 0, sizeof(*pmt));
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(pmt, &m_mt);
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryPinInfo(PIN_INFO* pInfo) {
    if (pInfo == nullptr) return E_POINTER;
    pInfo->pFilter = m_pFilter;
    // The caller receives this reference with pFilter and must release it.
    m_pFilter->AddRef();
    size_t n = m_name.size();
    const size_t cap = sizeof(pInfo->achName) / sizeof(WCHAR);
    if (n >= cap) n = cap - 1;
    memcpy(pInfo->achName, m_name.c_str(), n * sizeof(WCHAR));
    pInfo->achName[n] = 0;
    pInfo->dir = m_dir;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryDirection(PIN_DIRECTION* pPinDir) {
    if (pPinDir == nullptr) return E_POINTER;
    *pPinDir = m_dir;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryId(LPWSTR* Id) {
    if (Id == nullptr) return E_POINTER;
    *Id = CopyToTaskMem(m_id);
    return *Id != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
    if (pmt == nullptr) return E_POINTER;
    CMediaType type(*pmt);
    HRESULT hr = CheckMediaType(&type);
    // Errors from CheckMediaType are folded into S_FALSE, so the answer is a plain yes or no.
    return hr == S_OK ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CBasePin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumMediaTypes(this);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryInternalConnections(IPin**, ULONG*) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBasePin::EndOfStream() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::BeginFlush() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::EndFlush() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    m_tStart = tStart;
    m_tStop = tStop;
    m_dRate = dRate;
    return S_OK;
}

// A pin that does not override this offers no types of its own, leaving the choice to the other
// pin's list or to a complete type given to Connect.
HRESULT CBasePin::GetMediaType(int iPosition, CMediaType*) {
    return iPosition < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::SetMediaType(const CMediaType* pmt) {
    m_mt = *pmt;
    return S_OK;
}

// An output can only join an input, so equal directions are refused. Overrides that acquire
// something here should give it back in BreakConnect, which follows each failure.
HRESULT CBasePin::CheckConnect(IPin* pPin) {
    PIN_DIRECTION other;
    HRESULT hr = pPin->QueryDirection(&other);
    if (FAILED(hr)) return hr;
    return other == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

// Overrides must cope with being called when little or nothing was set up, as a refusal by
// CheckConnect already leads here.
HRESULT CBasePin::BreakConnect() {
    return S_OK;
}

HRESULT CBasePin::CompleteConnect(IPin*) {
    return S_OK;
}
