/*
 * Supplies a graph with synthetic 44.1 kHz stereo PCM. The pin offers a single format, agrees the
 * buffer size with the allocator, then fills samples until the count given at construction is
 * reached. Atomic counters let a test on another thread follow buffers, streaming threads and
 * filters.
 */
#include "tone_source.h"

#include <mmreg.h>
#include <uuids.h>

const CLSID CLSID_TestToneSource = {0x6a1d3e0b, 0x5b7e, 0x4e0a, {0x9c, 0x55, 0x1f, 0x2e, 0x3d, 0x4c, 0x5b, 0x6a}};

std::atomic<int> CToneSource::live{0};

namespace {
const long kBufferBytes = 4410 * 4;  // 100 ms of 44.1 kHz stereo
}

CToneStream::CToneStream(HRESULT* phr, CSource* filter, int buffers)
    : CSourceStream(L"Tone Stream", phr, filter, L"Tone Out"), m_buffers(buffers) {}

HRESULT CToneStream::GetMediaType(CMediaType* pmt) {
    WAVEFORMATEX* wf = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (wf == nullptr) return E_OUTOFMEMORY;
    wf->wFormatTag = WAVE_FORMAT_PCM;
    wf->nChannels = 2;
    wf->nSamplesPerSec = 44100;
    wf->nAvgBytesPerSec = 176400;
    wf->nBlockAlign = 4;
    wf->wBitsPerSample = 16;
    pmt->SetType(&MEDIATYPE_Audio);
    pmt->SetSubtype(&MEDIASUBTYPE_PCM);
    pmt->SetFormatType(&FORMAT_WaveFormatEx);
    pmt->SetSampleSize(4);
    return S_OK;
}

HRESULT CToneStream::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
    request->cBuffers = 4;
    request->cbBuffer = kBufferBytes;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = alloc->SetProperties(request, &actual);
    if (FAILED(hr)) return hr;
    // FillBuffer writes kBufferBytes whatever the sample's size, so a smaller grant has to fail
    // here.
    return actual.cbBuffer < kBufferBytes ? E_FAIL : S_OK;
}

HRESULT CToneStream::FillBuffer(IMediaSample* sample) {
    // S_FALSE makes the base class end the stream. Nothing here resets the count, so a restarted
    // stream ends at once.
    if (filled >= m_buffers) return S_FALSE;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    auto* pcm = reinterpret_cast<short*>(data);
    int n = filled.load();
    // Both channels get the same ramp, -5000 to 4900 in steps of 100, repeating every 100 frames
    // (441 Hz) and shifted one step per buffer.
    for (long i = 0; i < kBufferBytes / 2; ++i) pcm[i] = static_cast<short>(((i / 2 + n) % 100) * 100 - 5000);
    sample->SetActualDataLength(kBufferBytes);
    // In 100 ns units: buffer 3 runs from 3000000 to 4000000, 300 to 400 ms.
    REFERENCE_TIME start = n * 1000000LL, stop = (n + 1) * 1000000LL;
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    ++filled;
    return S_OK;
}

HRESULT CToneStream::OnThreadCreate() {
    ++threadsCreated;
    return S_OK;
}

HRESULT CToneStream::OnThreadDestroy() {
    ++threadsDestroyed;
    return S_OK;
}

CToneSource::CToneSource(HRESULT* phr, int buffers) : CSource(L"Tone Source", CLSID_TestToneSource) {
    m_stream = new CToneStream(phr, this, buffers);
    ++live;
}

CToneSource::~CToneSource() {
    --live;
}
