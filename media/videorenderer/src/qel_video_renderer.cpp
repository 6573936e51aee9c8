/*
 * Puts a caller's frames on screen by filling the delivery buffers of a DirectShow graph. Each
 * object points to a counted state; init_graph fills it, and deliver_sample, ResizeWindow and
 * RepaintWindow work on the graph found there until TearDown empties it. The layout of the buffers
 * is learned from the first one obtained after a build and reused for later frames. A failed build
 * is torn down at once, so between calls a state not marked built holds no graph.
 */
#include "videorenderer/QelVideoRenderer.h"

#include "frame_copy.h"
#include "renderer_graph.h"

#include <amvideo.h>
#include <dvdmedia.h>
#include <stdlib.h>
#include <uuids.h>

namespace {

// The bitmap header of a video media type (VIDEOINFOHEADER or VIDEOINFOHEADER2).
const BITMAPINFOHEADER* BitmapHeader(const CMediaType& mt) {
    if (IsEqualGUID(*mt.FormatType(), FORMAT_VideoInfo) && mt.FormatLength() >= sizeof(VIDEOINFOHEADER))
        return &reinterpret_cast<const VIDEOINFOHEADER*>(mt.Format())->bmiHeader;
    if (IsEqualGUID(*mt.FormatType(), FORMAT_VideoInfo2) && mt.FormatLength() >= sizeof(VIDEOINFOHEADER2))
        return &reinterpret_cast<const VIDEOINFOHEADER2*>(mt.Format())->bmiHeader;
    return nullptr;
}

// Dismantles whatever graph the state holds and ends COM for the build.
// Returns E_FAIL when the graph could not be stopped, else the removal result.
HRESULT TearDown(QelRendererState& s) {
    s.built = false;
    bool stopped = false;
    HRESULT removed = DismantleRendererGraph(s, &stopped);
    // Comes after the dismantling because the graph's interfaces must be released while COM is
    // still up.
    if (s.comInitialised) CoUninitialize();
    s.comInitialised = false;
    return stopped ? removed : E_FAIL;
}

// Drops one owner of the state; the last one tears the graph down and frees it.
void ReleaseState(QelRendererState* state) {
    if (InterlockedDecrement(&state->refs) != 0) return;
    // An unbuilt state has nothing to dismantle, since init_graph cleans up after a failed build
    // itself.
    if (state->built) TearDown(*state);
    delete state;
}

}  // namespace

CQelVideoRenderer::CQelVideoRenderer() : m_pState(new QelRendererState) {}

CQelVideoRenderer::CQelVideoRenderer(const CQelVideoRenderer& other) : m_pState(other.m_pState) {
    InterlockedIncrement(&m_pState->refs);
}

CQelVideoRenderer::~CQelVideoRenderer() {
    ReleaseState(m_pState);
}

CQelVideoRenderer& CQelVideoRenderer::operator=(const CQelVideoRenderer& other) {
    if (other.m_pState != m_pState) {
        InterlockedIncrement(&other.m_pState->refs);
        ReleaseState(m_pState);
        m_pState = other.m_pState;
    }
    return *this;
}

long CQelVideoRenderer::init_graph(HWND window, int width, int height, int left, int top, int right, int bottom) {
    QelRendererState& s = *m_pState;
    if (s.built) destroy_graph();
    if (window == nullptr) return E_FAIL;
    if (width <= 0 || height <= 0) return E_FAIL;

    s.width = width;
    s.height = height;
    s.window = window;
    // S_FALSE, meaning COM was already initialised on this thread, counts as success too and needs
    // its own CoUninitialize. A failure does not stop the build; it only leaves the flag false.
    s.comInitialised = SUCCEEDED(CoInitialize(nullptr));

    // Nothing of a failed build is left behind.
    if (FAILED(BuildRendererGraph(s))) {
        TearDown(s);
        return E_FAIL;
    }
    // The result is not checked: a renderer without a display control answers S_FALSE and can
    // still run.
    ResizeWindow(left, top, right, bottom);
    if (FAILED(s.mediaControl->Run())) {
        TearDown(s);
        return E_FAIL;
    }
    s.built = true;
    return S_OK;
}

long CQelVideoRenderer::deliver_sample(BYTE* data, long length) {
    QelRendererState& s = *m_pState;
    // The width stays 0 until an init_graph call has passed its argument checks; from then on a
    // missing graph is an error.
    if (s.width == 0) return S_OK;
    if (!s.built || s.sourceFilter == nullptr) return E_FAIL;
    CQelRendererPin* pin = s.sourceFilter->OutputPin();

    IMediaSample* sample = nullptr;
    if (FAILED(pin->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || sample == nullptr) return E_FAIL;

    // Read once per build; DismantleRendererGraph clears the flag so that a rebuilt graph is asked
    // again.
    if (!s.sampleTypeKnown) {
        AM_MEDIA_TYPE* pmt = nullptr;
        if (sample->GetMediaType(&pmt) == S_OK && pmt != nullptr) {
            s.sampleType = *pmt;
            DeleteMediaType(pmt);
        } else {
            // A renderer that keeps the connection's layout attaches no type.
            s.sampleType = pin->CurrentMediaType();
        }
        if (BitmapHeader(s.sampleType) == nullptr) {
            sample->Release();
            return E_FAIL;
        }
        s.sampleTypeKnown = true;
    }
    const BITMAPINFOHEADER* bmi = BitmapHeader(s.sampleType);
    // biWidth serves as the row pitch in pixels and may exceed the frame's width: 384 for a
    // 320-pixel frame means rows of 768 bytes, 640 of them picture. The sign of biHeight gives
    // only the row orientation, so abs drops it.
    int stride = bmi->biWidth;
    int rows = abs(bmi->biHeight);

    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    long spanned = CopyFrameToSample(data, length, s.width, s.height, stride, rows, buffer, sample->GetSize());
    sample->SetActualDataLength(spanned);
    sample->SetTime(nullptr, nullptr);
    sample->SetSyncPoint(TRUE);
    HRESULT hr = pin->Deliver(sample);
    if (FAILED(hr)) pin->DeliverEndOfStream();
    sample->Release();
    return hr;
}

long CQelVideoRenderer::ResizeWindow(int left, int top, int right, int bottom) {
    QelRendererState& s = *m_pState;
    // Tests the renderer rather than the built flag, because init_graph calls this before it sets
    // that flag.
    if (s.window == nullptr || s.renderer == nullptr) return E_FAIL;
    s.right = right;
    s.bottom = bottom;
    IMFVideoDisplayControl* control = RendererDisplayControl(s);
    if (control == nullptr) return S_FALSE;
    MFVideoNormalizedRect whole = {0.0f, 0.0f, 1.0f, 1.0f};
    RECT target = {left, top, right, bottom};
    HRESULT hr = control->SetVideoPosition(&whole, &target);
    control->Release();
    return hr;
}

long CQelVideoRenderer::RepaintWindow() {
    QelRendererState& s = *m_pState;
    if (s.window == nullptr || !s.built || s.displayControl == nullptr) return E_FAIL;
    return s.displayControl->RepaintVideo();
}

long CQelVideoRenderer::destroy_graph() {
    QelRendererState& s = *m_pState;
    if (!s.built) return E_FAIL;
    return TearDown(s);
}
