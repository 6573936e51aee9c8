// A test source filter: a CSourceStream that delivers a fixed number of 16-bit
// stereo PCM buffers and then ends its stream. Counts live filters so tests can
// see that graphs release them.
#pragma once

#include "dshowbase/dshowbase.h"

#include <atomic>

// {6A1D3E0B-5B7E-4E0A-9C55-1F2E3D4C5B6A}
extern const CLSID CLSID_TestToneSource;

class CToneStream : public CSourceStream {
public:
    CToneStream(HRESULT* phr, CSource* filter, int buffers);

    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
    HRESULT FillBuffer(IMediaSample* sample) override;
    HRESULT OnThreadCreate() override;
    HRESULT OnThreadDestroy() override;

    std::atomic<int> filled{0};
    std::atomic<int> threadsCreated{0};
    std::atomic<int> threadsDestroyed{0};

private:
    int m_buffers;
};

class CToneSource : public CSource {
public:
    CToneSource(HRESULT* phr, int buffers);
    ~CToneSource() override;

    CToneStream* Stream() { return m_stream; }
    static std::atomic<int> live;

private:
    CToneStream* m_stream;
};
