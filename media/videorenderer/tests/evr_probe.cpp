/*
 * Finds out whether the Enhanced Video Renderer would accept a YUY2 format, without connecting or
 * running anything. It creates the renderer, adds it to a temporary graph and describes a frame of
 * the given size to its input pin. The tests use the answer to choose what to expect from a build.
 */
#include "evr_probe.h"

#include "dshowbase/dshowbase.h"

#include <amvideo.h>
#include <uuids.h>

namespace {
// {FA10746C-9B63-4B6C-BC49-FC300EA5F256}
const CLSID kEnhancedVideoRenderer = {0xfa10746c, 0x9b63, 0x4b6c, {0xbc, 0x49, 0xfc, 0x30, 0x0e, 0xa5, 0xf2, 0x56}};
}  // namespace

bool EvrTakesYuy2(int width, int height) {
    CoInitialize(nullptr);
    bool takes = false;
    IBaseFilter* evr = nullptr;
    IGraphBuilder* graph = nullptr;
    // The chain stops at the first failure, leaving later pointers null; the answer is then false
    // and the releases below skip what was not created.
    if (SUCCEEDED(CoCreateInstance(kEnhancedVideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&evr))) &&
        SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph))) &&
        SUCCEEDED(graph->AddFilter(evr, L"evr"))) {
        CMediaType mt(&MEDIATYPE_Video);
        mt.SetSubtype(&MEDIASUBTYPE_YUY2);
        mt.SetFormatType(&FORMAT_VideoInfo);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        vih->bmiHeader.biWidth = width;
        vih->bmiHeader.biHeight = height;
        vih->bmiHeader.biPlanes = 1;
        vih->bmiHeader.biBitCount = 16;
        vih->bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
        vih->bmiHeader.biSizeImage = width * height * 2;
        mt.SetSampleSize(vih->bmiHeader.biSizeImage);
        IPin* in = nullptr;
        if (SUCCEEDED(FindPinByDirection(evr, PINDIR_INPUT, &in))) {
            // A refusal may come as S_FALSE, which SUCCEEDED would let through, so only S_OK
            // counts.
            takes = in->QueryAccept(&mt) == S_OK;
            in->Release();
        }
    }
    if (graph != nullptr) graph->Release();
    if (evr != nullptr) evr->Release();
    CoUninitialize();
    return takes;
}
