// The music device graph: a source filter of the player's own, offering
// 16-bit stereo PCM at 44,100 Hz and delivering no samples, connected to the
// system's "Default DirectSound Device" renderer and run. The player builds it
// before its first song and after a failed sound output set-up; the songs
// themselves are heard through the DirectSound buffer.
#pragma once

#include "dshowbase/dshowbase.h"

#include <atomic>
#include <control.h>

namespace engine {

// {3806E3C2-1F35-4525-90CE-69F0E3D3B747}
extern const CLSID CLSID_MySourceFilter;

// The sample rate the output pin offers, set when a pin is created.
extern std::atomic<DWORD> g_pinSampleRate;

class CAudioOut : public CSourceStream {
public:
    CAudioOut(HRESULT* phr, CSource* filter);

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
    // The pin delivers nothing: its streaming thread returns at once.
    HRESULT FillBuffer(IMediaSample*) override { return S_OK; }
    HRESULT OnThreadCreate() override { return S_OK; }
    HRESULT OnThreadDestroy() override { return S_OK; }
    HRESULT OnThreadStartPlay() override { return S_OK; }
    HRESULT DoBufferProcessingLoop() override { return S_OK; }

    static const long kBufferBytes = 10000;
};

class CMySourceFilter : public CSource {
public:
    explicit CMySourceFilter(HRESULT* phr);
    ~CMySourceFilter() override;

    static std::atomic<int> s_live;  // filters alive (tests see graphs released)
};

class DeviceGraph {
public:
    ~DeviceGraph() { Release(); }

    // Builds and runs the graph; 0, or E_FAIL when no renderer of that name
    // exists or the graph cannot be made. An earlier graph is stopped and
    // released first.
    HRESULT Build();
    // Stops and releases the graph.
    void Release();
    bool IsBuilt() const { return m_graph != nullptr; }

private:
    IGraphBuilder* m_graph = nullptr;
    CMySourceFilter* m_sourceFilter = nullptr;
    IBaseFilter* m_source = nullptr;
    IBaseFilter* m_renderer = nullptr;
    IPin* m_sourceOut = nullptr;
    IPin* m_rendererIn = nullptr;
    IMediaControl* m_control = nullptr;
    IBasicAudio* m_audio = nullptr;
};

}  // namespace engine
