#include "enumerators.h"

#include "dshowbase/base_filter.h"
#include "dshowbase/base_pin.h"

#include <new>

// --- CEnumPins -------------------------------------------------------------------

CEnumPins::CEnumPins(CBaseFilter* filter, int position) : m_pFilter(filter), m_position(position) {
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() {
    m_pFilter->Release();
}

HRESULT STDMETHODCALLTYPE CEnumPins::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumPins)) {
        *ppv = static_cast<IEnumPins*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CEnumPins::AddRef() {
    return InterlockedIncrement(&m_cRef);
}

ULONG STDMETHODCALLTYPE CEnumPins::Release() {
    LONG n = InterlockedDecrement(&m_cRef);
    if (n == 0) delete this;
    return n;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) {
    if (ppPins == nullptr) return E_POINTER;
    if (pcFetched == nullptr && cPins != 1) return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < cPins) {
        CBasePin* pin = m_pFilter->GetPin(m_position);
        if (pin == nullptr) break;
        ++m_position;
        ppPins[fetched] = pin;
        pin->AddRef();
        ++fetched;
    }
    if (pcFetched != nullptr) *pcFetched = fetched;
    return fetched == cPins ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Skip(ULONG cPins) {
    int count = m_pFilter->GetPinCount();
    if (m_position + static_cast<int>(cPins) > count) {
        m_position = count;
        return S_FALSE;
    }
    m_position += static_cast<int>(cPins);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Clone(IEnumPins** ppEnum) {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumPins(m_pFilter, m_position);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}

// --- CEnumMediaTypes -------------------------------------------------------------

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position) : m_pPin(pin), m_position(position) {
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() {
    m_pPin->Release();
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumMediaTypes)) {
        *ppv = static_cast<IEnumMediaTypes*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CEnumMediaTypes::AddRef() {
    return InterlockedIncrement(&m_cRef);
}

ULONG STDMETHODCALLTYPE CEnumMediaTypes::Release() {
    LONG n = InterlockedDecrement(&m_cRef);
    if (n == 0) delete this;
    return n;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) {
    if (ppMediaTypes == nullptr) return E_POINTER;
    if (pcFetched == nullptr && cMediaTypes != 1) return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < cMediaTypes) {
        CMediaType mt;
        if (m_pPin->GetMediaType(m_position, &mt) != S_OK) break;
        ++m_position;
        AM_MEDIA_TYPE* copy = CreateMediaType(&mt);
        if (copy == nullptr) break;
        ppMediaTypes[fetched++] = copy;
    }
    if (pcFetched != nullptr) *pcFetched = fetched;
    return fetched == cMediaTypes ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Skip(ULONG cMediaTypes) {
    while (cMediaTypes > 0) {
        CMediaType mt;
        if (m_pPin->GetMediaType(m_position, &mt) != S_OK) return S_FALSE;
        ++m_position;
        --cMediaTypes;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Clone(IEnumMediaTypes** ppEnum) {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumMediaTypes(m_pPin, m_position);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}
