/*
 * Sets up and tears down a DirectShow graph with one source filter and the default sound renderer.
 * Build creates the graph, adds the filter, finds its output pin, then adds, connects and runs the
 * renderer. During connection the pin's media type and buffer methods answer for the stream
 * format. Release undoes it all and also serves as the cleanup for a build that stops halfway.
 */
#include "engine/device_graph.h"

#include <mmreg.h>
#include <uuids.h>
#include <vfwmsgs.h>

namespace engine {

const CLSID CLSID_MySourceFilter = {0x3806e3c2, 0x1f35, 0x4525, {0x90, 0xce, 0x69, 0xf0, 0xe3, 0xd3, 0xb7, 0x47}};
std::atomic<DWORD> g_pinSampleRate{44100};
std::atomic<int> CMySourceFilter::s_live{0};

namespace {

const wchar_t kRendererName[] = L"Default DirectSound Device";

}  // namespace

CAudioOut::CAudioOut(HRESULT* phr, CSource* filter) : CSourceStream(L"Audio Output Pin", phr, filter, L"Audio Output") {
    // Creating a pin puts the shared rate back to 44,100, so a different rate only lasts if it is
    // stored after the filter is constructed.
    g_pinSampleRate = 44100;
}

// Compares major type and subtype only; the rate, channels and sample width in the format block
// are not looked at.
HRESULT CAudioOut::CheckMediaType(const CMediaType* pmt) {
    if (pmt == nullptr) return E_POINTER;
    if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Audio) || !IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_PCM))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CAudioOut::GetMediaType(int iPosition, CMediaType* pmt) {
    if (pmt == nullptr) return E_POINTER;
    CAutoLock lock(m_pFilter->pStateLock());
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    auto* wf = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (wf == nullptr) return E_OUTOFMEMORY;
    // The atomic is read once so that both rate fields agree even if it changes meanwhile: 44,100
    // gives 176,400 bytes a second at 4 bytes a stereo sample.
    const DWORD rate = g_pinSampleRate;
    wf->wFormatTag = WAVE_FORMAT_PCM;
    wf->nChannels = 2;
    wf->nSamplesPerSec = rate;
    wf->nAvgBytesPerSec = rate * 4;
    wf->nBlockAlign = 4;
    wf->wBitsPerSample = 16;
    wf->cbSize = 0;
    pmt->SetType(&MEDIATYPE_Audio);
    pmt->SetSubtype(&MEDIASUBTYPE_PCM);
    pmt->SetFormatType(&FORMAT_WaveFormatEx);
    pmt->SetSampleSize(4);
    return S_OK;
}

HRESULT CAudioOut::GetMediaType(CMediaType*) {
    return E_UNEXPECTED;
}

HRESULT CAudioOut::SetMediaType(const CMediaType* pmt) {
    CAutoLock lock(m_pFilter->pStateLock());
    return CSourceStream::SetMediaType(pmt);
}

HRESULT CAudioOut::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
    if (alloc == nullptr || request == nullptr) return E_POINTER;
    request->cBuffers = 2;
    request->cbBuffer = kBufferBytes;
    ALLOCATOR_PROPERTIES actual = {};
    // The allocator may grant something other than what was asked, so the size it reports back is
    // what decides success.
    HRESULT hr = alloc->SetProperties(request, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < kBufferBytes ? E_FAIL : S_OK;
}

CMySourceFilter::CMySourceFilter(HRESULT* phr) : CSource(L"MySourceFilter", CLSID_MySourceFilter) {
    new CAudioOut(phr, this);  // owned by the filter, deleted with it
    ++s_live;
}

CMySourceFilter::~CMySourceFilter() {
    --s_live;
}

HRESULT DeviceGraph::Build() {
    Release();
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_graph)))) {
        m_graph = nullptr;
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    // A failure while the pin is constructed comes back through hr, which is why it is tested
    // together with AddFilter below.
    m_sourceFilter = new CMySourceFilter(&hr);
    m_source = m_sourceFilter;
    // Takes the reference that Release gives back through m_source; m_sourceFilter points to the
    // same object and holds none.
    m_source->AddRef();
    if (FAILED(hr) || FAILED(m_graph->AddFilter(m_source, L"SourceFilter")) ||
        FAILED(FindPinByDirection(m_source, PINDIR_OUTPUT, &m_sourceOut))) {
        Release();
        return E_FAIL;
    }
    if (FAILED(FindFilterByFriendlyName(CLSID_AudioRendererCategory, kRendererName, &m_renderer))) {
        Release();
        return E_FAIL;
    }
    // From here on a failure does not end the build: 0 means that the source and renderer were
    // found, not that they are connected or running.
    m_graph->AddFilter(m_renderer, kRendererName);
    FindPinByDirection(m_renderer, PINDIR_INPUT, &m_rendererIn);
    if (m_rendererIn != nullptr) m_graph->ConnectDirect(m_sourceOut, m_rendererIn, nullptr);
    m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
    m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio));
    if (m_control != nullptr) m_control->Run();
    return 0;
}

// The graph is stopped before its filters are removed, and its own pointer goes last because the
// removals need it.
void DeviceGraph::Release() {
    if (m_control != nullptr) m_control->Stop();
    if (m_graph != nullptr) {
        if (m_renderer != nullptr) m_graph->RemoveFilter(m_renderer);
        if (m_source != nullptr) m_graph->RemoveFilter(m_source);
    }
    ReleaseAndClear(m_audio);
    ReleaseAndClear(m_control);
    ReleaseAndClear(m_rendererIn);
    ReleaseAndClear(m_sourceOut);
    ReleaseAndClear(m_renderer);
    ReleaseAndClear(m_source);
    m_sourceFilter = nullptr;
    ReleaseAndClear(m_graph);
}

}  // namespace engine
