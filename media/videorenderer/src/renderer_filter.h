// The push source of the video renderer: a source filter whose single output
// pin offers YUY2 frames of a fixed size. The pin's own streaming thread
// delivers nothing; frames arrive through the pin's delivery buffers.
#pragma once

#include "dshowbase/dshowbase.h"

#include <atomic>

// {CA1753D2-F851-47D3-8FAB-27B9CC954275}
extern const CLSID CLSID_QelRendererFilter;

class CQelRendererPin : public CSourceStream {
public:
    CQelRendererPin(HRESULT* phr, CSource* filter, int width, int height);

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
    HRESULT FillBuffer(IMediaSample* sample) override;
    HRESULT DoBufferProcessingLoop() override { return S_OK; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    long FrameBytes() const { return static_cast<long>(m_width) * m_height * 2; }

private:
    int m_width;
    int m_height;
};

class CQelRendererFilter : public CSource {
public:
    CQelRendererFilter(HRESULT* phr, int width, int height);
    ~CQelRendererFilter() override;

    CQelRendererPin* OutputPin() { return m_pin; }
    // Filters alive in the process (tests check that graphs release theirs).
    static std::atomic<int> s_live;

private:
    CQelRendererPin* m_pin;
};
