/*
 * Connects an output pin to a downstream input pin, settles the allocator they share and passes
 * samples and stream notifications along. CheckConnect obtains the peer's IMemInputPin,
 * CompleteConnect uses it to choose an allocator, and BreakConnect gives both back. Samples travel
 * through m_pInputPin, while end of stream, flushes and new segments go through m_Connected.
 * Active must commit the allocator before buffers can be had from it.
 */
#include "dshowbase/output_pin.h"

#include "dshowbase/base_filter.h"

#include <uuids.h>
#include <vfwmsgs.h>

CBaseOutputPin::CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                               const wchar_t* pinName)
    : CBasePin(objectName, filter, lock, phr, pinName, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() {
    if (m_pAllocator != nullptr) m_pAllocator->Release();
    if (m_pInputPin != nullptr) m_pInputPin->Release();
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pPin) {
    HRESULT hr = CBasePin::CheckConnect(pPin);
    if (FAILED(hr)) return hr;
    IMemInputPin* input = nullptr;
    hr = pPin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input));
    if (FAILED(hr)) return hr;
    // An earlier attempt may have left an interface here; it is released only once the new one has
    // been obtained.
    if (m_pInputPin != nullptr) m_pInputPin->Release();
    m_pInputPin = input;
    return S_OK;
}

// Can be called with nothing connected or twice in a row, since each pointer is cleared after its
// release.
HRESULT CBaseOutputPin::BreakConnect() {
    if (m_pAllocator != nullptr) {
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    if (m_pInputPin != nullptr) {
        m_pInputPin->Release();
        m_pInputPin = nullptr;
    }
    return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
    return DecideAllocator(m_pInputPin, &m_pAllocator);
}

// Success means that one allocator was sized by DecideBufferSize and accepted by the input pin;
// *ppAlloc then holds a reference. On failure it is null.
HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc) {
    *ppAlloc = nullptr;
    ALLOCATOR_PROPERTIES request = {};
    pPin->GetAllocatorRequirements(&request);  // a pin without requirements leaves zeros
    // Zero is not a usable alignment, so a pin that states none gets 1.
    if (request.cbAlign == 0) request.cbAlign = 1;

    // Sizes the allocator and hands it to the input pin; releases it when either fails.
    auto agree = [&](HRESULT got) {
        HRESULT hr = got;
        if (SUCCEEDED(hr)) {
            // Each attempt works on a fresh copy, so changes made while sizing the first allocator
            // do not leak into the second attempt.
            ALLOCATOR_PROPERTIES props = request;
            hr = DecideBufferSize(*ppAlloc, &props);
            if (SUCCEEDED(hr)) hr = pPin->NotifyAllocator(*ppAlloc, FALSE);
        }
        if (FAILED(hr) && *ppAlloc != nullptr) {
            (*ppAlloc)->Release();
            *ppAlloc = nullptr;
        }
        return hr;
    };
    // The input pin's allocator first, then one of our own.
    HRESULT hr = agree(pPin->GetAllocator(ppAlloc));
    if (SUCCEEDED(hr)) return S_OK;
    // InitAllocator runs before the lambda's body, so *ppAlloc is already filled when it is read
    // there.
    return agree(InitAllocator(ppAlloc));
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** ppAlloc) {
    return CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                            reinterpret_cast<void**>(ppAlloc));
}

// GetBuffer can block until a sample is free; decommitting the allocator ends that wait with a
// failure.
HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime,
                                          REFERENCE_TIME* pEndTime, DWORD dwFlags) {
    if (ppSample == nullptr) return E_POINTER;
    *ppSample = nullptr;
    if (m_pAllocator == nullptr) return E_NOINTERFACE;
    return m_pAllocator->GetBuffer(ppSample, pStartTime, pEndTime, dwFlags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* pSample) {
    if (m_pInputPin == nullptr) return VFW_E_NOT_CONNECTED;
    return m_pInputPin->Receive(pSample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
    if (m_Connected == nullptr) return VFW_E_NOT_CONNECTED;
    return m_Connected->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
    if (m_Connected == nullptr) return VFW_E_NOT_CONNECTED;
    return m_Connected->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
    if (m_Connected == nullptr) return VFW_E_NOT_CONNECTED;
    return m_Connected->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    if (m_Connected == nullptr) return VFW_E_NOT_CONNECTED;
    return m_Connected->NewSegment(tStart, tStop, dRate);
}

// Without an allocator from CompleteConnect there is nothing to commit, so an unconnected pin
// reports VFW_E_NO_ALLOCATOR.
HRESULT CBaseOutputPin::Active() {
    if (m_pAllocator == nullptr) return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
    if (m_pAllocator == nullptr) return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Decommit();
}
