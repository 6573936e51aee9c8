/*
 * Implements a source whose pin settles the format and buffer size with the renderer but produces
 * no pictures itself. While the graph connects, the pin offers its fixed-size type, checks
 * proposed ones and sizes the allocator. After that the buffers are filled from outside, through
 * the pin that the filter hands out.
 */
#include "renderer_filter.h"

#include <amvideo.h>
#include <uuids.h>
#include <vfwmsgs.h>

const CLSID CLSID_QelRendererFilter = {0xca1753d2, 0xf851, 0x47d3, {0x8f, 0xab, 0x27, 0xb9, 0xcc, 0x95, 0x42, 0x75}};

std::atomic<int> CQelRendererFilter::s_live{0};

namespace {
const DWORD kYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');
const int kTypePositions = 5;  // positions 0 to 4 all offer the one type
}  // namespace

CQelRendererPin::CQelRendererPin(HRESULT* phr, CSource* filter, int width, int height)
    : CSourceStream(L"QelRendererPin", phr, filter, L"Output Pin"), m_width(width), m_height(height) {
    SetPinId(L"Output");
}

HRESULT CQelRendererPin::CheckMediaType(const CMediaType* pmt) {
    if (pmt == nullptr) return E_POINTER;
    // Only the three GUIDs are compared, not the dimensions, so a type with a wider biWidth
    // passes.
    if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Video) || !IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo) ||
        !IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_YUY2))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CQelRendererPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (pmt == nullptr) return E_POINTER;
    if (iPosition < 0) return E_INVALIDARG;
    // This is a success code, so a caller has to compare with S_OK to know that a type was filled
    // in.
    if (iPosition >= kTypePositions) return VFW_S_NO_MORE_ITEMS;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    if (vih == nullptr) return E_OUTOFMEMORY;
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = m_width;
    vih->bmiHeader.biHeight = m_height;
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = 16;
    vih->bmiHeader.biCompression = kYuy2;
    // Two bytes a pixel: 320 x 240 gives 153600.
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(FrameBytes());
    SetRectEmpty(&vih->rcSource);
    SetRectEmpty(&vih->rcTarget);
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(&MEDIASUBTYPE_YUY2);
    pmt->SetFormatType(&FORMAT_VideoInfo);
    pmt->SetTemporalCompression(FALSE);
    pmt->SetSampleSize(vih->bmiHeader.biSizeImage);
    return S_OK;
}

HRESULT CQelRendererPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
    if (alloc == nullptr || request == nullptr) return E_POINTER;
    request->cBuffers = 1;
    request->cbBuffer = FrameBytes();
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = alloc->SetProperties(request, &actual);
    if (FAILED(hr)) return hr;
    // SetProperties can succeed and still grant less than asked, so the granted size is checked; a
    // smaller buffer could not hold a frame.
    return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CQelRendererPin::FillBuffer(IMediaSample* sample) {
    return sample != nullptr ? S_OK : E_POINTER;
}

CQelRendererFilter::CQelRendererFilter(HRESULT* phr, int width, int height)
    : CSource(L"QelRendererFilter", CLSID_QelRendererFilter) {
    m_pin = new CQelRendererPin(phr, this, width, height);
    ++s_live;
}

CQelRendererFilter::~CQelRendererFilter() {
    --s_live;
}
