/*
 * Assembles the playback graph in the shared state and takes it apart again. The build stores each
 * part in the state as soon as it exists and returns at the first failure, without cleaning up.
 * The dismantling therefore accepts a state filled to any point, testing parts for null before
 * using them. Both filters must be in the graph before their pins are connected.
 */
#include "renderer_graph.h"

#include "evr_guids.h"

#include <control.h>
#include <mfidl.h>
#include <new>
#include <string>
#include <uuids.h>

namespace {

// The graph's filter names are kept as 8-bit text and converted with the
// thread's code page, as every 8-bit name of the studio is.
std::wstring FromAnsi(const char* text) {
    // With length -1 the count includes the terminator: "abc" gives 4, and the resize below trims
    // the result to 3. A failed conversion gives an empty string.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

}  // namespace

CLSID g_rendererClass = CLSID_QelEnhancedVideoRenderer;

// The caller owns the returned reference: ResizeWindow releases its own at once, while the build
// keeps one in the state until the dismantling.
IMFVideoDisplayControl* RendererDisplayControl(const QelRendererState& s) {
    if (s.renderer == nullptr) return nullptr;
    IMFGetService* service = nullptr;
    if (FAILED(s.renderer->QueryInterface(IID_IMFGetService, reinterpret_cast<void**>(&service)))) return nullptr;
    IMFVideoDisplayControl* control = nullptr;
    if (FAILED(service->GetService(MR_VIDEO_RENDER_SERVICE, IID_QelMFVideoDisplayControl,
                                   reinterpret_cast<void**>(&control))))
        control = nullptr;
    service->Release();
    return control;
}

HRESULT BuildRendererGraph(QelRendererState& s) {
    HRESULT hr = S_OK;
    s.sourceFilter = new (std::nothrow) CQelRendererFilter(&hr, s.width, s.height);
    if (s.sourceFilter == nullptr) return E_FAIL;
    s.source = s.sourceFilter;
    // This reference is the one the dismantling releases. It is taken before hr is checked so that
    // a source whose construction failed is freed the same way.
    s.source->AddRef();
    if (FAILED(hr)) return E_FAIL;

    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&s.graph))))
        return E_FAIL;
    if (FAILED(s.graph->AddFilter(s.source, FromAnsi("Qelmora Mpeg Renderer").c_str()))) return E_FAIL;

    if (FAILED(CoCreateInstance(g_rendererClass, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&s.renderer))))
        return E_FAIL;
    if (FAILED(s.graph->AddFilter(s.renderer, L"Video Mixing Renderer"))) return E_FAIL;
    s.displayControl = RendererDisplayControl(s);
    // A renderer without this control is accepted; the video then has no window set here and
    // RepaintWindow fails.
    if (s.displayControl != nullptr) {
        s.displayControl->SetVideoWindow(s.window);
        s.displayControl->SetAspectRatioMode(MFVideoARMode_None);
    }

    if (FAILED(FindPinByDirection(s.renderer, PINDIR_INPUT, &s.rendererIn))) return E_FAIL;
    if (FAILED(FindPinByDirection(s.source, PINDIR_OUTPUT, &s.sourceOut))) return E_FAIL;
    if (FAILED(s.graph->Connect(s.sourceOut, s.rendererIn))) return E_FAIL;
    if (FAILED(s.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&s.mediaControl))))
        return E_FAIL;
    return S_OK;
}

HRESULT DismantleRendererGraph(QelRendererState& s, bool* stopped) {
    *stopped = s.mediaControl != nullptr && SUCCEEDED(s.mediaControl->Stop());
    // Stopping comes first because pins of a running filter refuse to disconnect.
    if (s.rendererIn != nullptr) s.rendererIn->Disconnect();
    if (s.sourceOut != nullptr) s.sourceOut->Disconnect();
    HRESULT removed = S_OK;
    if (s.graph != nullptr) {
        if (s.renderer != nullptr) s.graph->RemoveFilter(s.renderer);
        if (s.source != nullptr) removed = s.graph->RemoveFilter(s.source);
    }
    ReleaseAndClear(s.displayControl);
    ReleaseAndClear(s.mediaControl);
    ReleaseAndClear(s.rendererIn);
    ReleaseAndClear(s.sourceOut);
    ReleaseAndClear(s.renderer);
    ReleaseAndClear(s.source);
    // Points to the same object as source and holds no reference of its own, so it is only
    // cleared.
    s.sourceFilter = nullptr;
    ReleaseAndClear(s.graph);
    s.sampleType.InitMediaType();
    s.sampleTypeKnown = false;
    return removed;
}
