// A CSourceStream in a real filter graph: connected to the system's DirectSound
// audio renderer, it delivers its buffers from its worker thread, ends its
// stream, follows the graph's state changes and is released with the graph.
#include "tone_source.h"

#include <amvideo.h>
#include <control.h>
#include <evcode.h>
#include <gtest/gtest.h>
#include <uuids.h>
#include <vfwmsgs.h>

namespace {

// Has to be declared before any COM pointers in a test, so that they are released before
// CoUninitialize runs.
struct ComScope {
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
};

// A graph holding a tone source and the "Default DirectSound Device" renderer.
class ToneGraph {
public:
    explicit ToneGraph(int buffers) {
        HRESULT hr = S_OK;
        source = new CToneSource(&hr, buffers);
        // The test's own reference keeps the source usable until the destructor releases it,
        // whatever the graph does with its references.
        source->AddRef();
        // The chain stops at the first failure and leaves the later pointers null, which the
        // destructor allows for. Tests check created before using the graph.
        created = SUCCEEDED(hr) &&
                  SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                             reinterpret_cast<void**>(&graph))) &&
                  SUCCEEDED(graph->AddFilter(source, L"Tone")) &&
                  SUCCEEDED(FindFilterByFriendlyName(CLSID_AudioRendererCategory, L"Default DirectSound Device",
                                                     &renderer)) &&
                  SUCCEEDED(graph->AddFilter(renderer, L"Renderer")) &&
                  SUCCEEDED(FindPinByDirection(source, PINDIR_OUTPUT, &out)) &&
                  SUCCEEDED(FindPinByDirection(renderer, PINDIR_INPUT, &in));
    }
    ~ToneGraph() {
        // Stopping first ends streaming before the pins and filters are let go.
        if (control != nullptr) {
            control->Stop();
            control->Release();
        }
        if (in != nullptr) in->Release();
        if (out != nullptr) out->Release();
        if (renderer != nullptr) renderer->Release();
        if (graph != nullptr) graph->Release();
        source->Release();
    }

    bool created = false;
    CToneSource* source = nullptr;
    IGraphBuilder* graph = nullptr;
    IBaseFilter* renderer = nullptr;
    IPin* out = nullptr;
    IPin* in = nullptr;
    // Stays null until a test queries for it; the destructor then stops the graph and releases it.
    IMediaControl* control = nullptr;
};

TEST(SourceStream, DeliversItsBuffersAndEndsTheStream) {
    ComScope com;
    {
        // The inner block destroys the graph before the live count is checked, while COM is still
        // initialised.
        ToneGraph g(5);
        ASSERT_TRUE(g.created);
        ASSERT_EQ(g.graph->ConnectDirect(g.out, g.in, nullptr), S_OK);

        AM_MEDIA_TYPE mt;
        ASSERT_EQ(g.out->ConnectionMediaType(&mt), S_OK);
        EXPECT_TRUE(IsEqualGUID(mt.subtype, MEDIASUBTYPE_PCM));
        // ConnectionMediaType hands out a copy whose format block belongs to the caller.
        FreeMediaType(mt);

        ASSERT_EQ(g.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control)), S_OK);
        IMediaEvent* events = nullptr;
        ASSERT_EQ(g.graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
        // Run may return S_FALSE while the change of state is still under way, so any success code
        // will do.
        ASSERT_TRUE(SUCCEEDED(g.control->Run()));
        EXPECT_TRUE(g.source->Stream()->ThreadExists());
        long code = 0;
        // Waits up to 20 seconds for the renderer to play out what it received; an abort would
        // give a different event code.
        EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        events->Release();
        // Matches the 5 passed to ToneGraph.
        EXPECT_EQ(g.source->Stream()->filled, 5);

        g.control->Stop();
        // Stopping the graph makes the pin inactive, which waits for the worker to end, so the
        // check needs no delay.
        EXPECT_FALSE(g.source->Stream()->ThreadExists());
        EXPECT_EQ(g.source->Stream()->threadsCreated, 1);
        EXPECT_EQ(g.source->Stream()->threadsDestroyed, 1);
    }
    EXPECT_EQ(CToneSource::live, 0);
}

TEST(SourceStream, RefusesATypeItDoesNotOffer) {
    ComScope com;
    ToneGraph g(1);
    ASSERT_TRUE(g.created);
    CMediaType video(&MEDIATYPE_Video);
    video.SetSubtype(&MEDIASUBTYPE_YUY2);
    video.SetFormatType(&FORMAT_VideoInfo);
    // The block is all zeros; the major type alone already differs from the pin's, so its contents
    // do not matter.
    video.AllocFormatBuffer(sizeof(VIDEOINFOHEADER));
    HRESULT hr = g.graph->ConnectDirect(g.out, g.in, &video);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(g.source->Stream()->IsConnected());
    // QueryAccept reports refusal with S_FALSE, which SUCCEEDED would take for a yes.
    EXPECT_EQ(g.out->QueryAccept(&video), S_FALSE);
    // The pin still connects with its own type afterwards.
    EXPECT_EQ(g.graph->ConnectDirect(g.out, g.in, nullptr), S_OK);
    EXPECT_EQ(g.out->Connect(g.in, nullptr), VFW_E_ALREADY_CONNECTED);
}

TEST(SourceStream, EnumeratesPinsAndTypes) {
    ComScope com;
    HRESULT hr = S_OK;
    auto* source = new CToneSource(&hr, 1);
    source->AddRef();
    IEnumPins* pins = nullptr;
    ASSERT_EQ(source->EnumPins(&pins), S_OK);
    IPin* pin[2] = {};
    ULONG fetched = 0;
    // Two pins are asked for and the source has one, so Next returns S_FALSE with fetched at 1.
    // The reference in pin[0] is kept for the checks further down.
    EXPECT_EQ(pins->Next(2, pin, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    IEnumPins* clone = nullptr;
    // Next has used up the enumerator and a clone takes over the current position, so without the
    // reset the first Skip would fail.
    pins->Reset();
    ASSERT_EQ(pins->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Skip(1), S_OK);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    clone->Release();
    pins->Release();

    IPin* found = nullptr;
    ASSERT_EQ(source->FindPin(L"Tone Out", &found), S_OK);
    // The lookup by name must yield the same interface pointer as the enumeration, not a second
    // object.
    EXPECT_EQ(found, pin[0]);
    found->Release();
    EXPECT_EQ(source->FindPin(L"Nothing", &found), VFW_E_NOT_FOUND);

    IEnumMediaTypes* types = nullptr;
    ASSERT_EQ(pin[0]->EnumMediaTypes(&types), S_OK);
    AM_MEDIA_TYPE* mt = nullptr;
    ASSERT_EQ(types->Next(1, &mt, nullptr), S_OK);
    EXPECT_TRUE(IsEqualGUID(mt->majortype, MEDIATYPE_Audio));
    DeleteMediaType(mt);
    // The pin offers one type only, so the second request finds nothing and there is nothing to
    // free.
    EXPECT_EQ(types->Next(1, &mt, nullptr), S_FALSE);
    types->Release();

    PIN_INFO info;
    ASSERT_EQ(pin[0]->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(info.dir, PINDIR_OUTPUT);
    EXPECT_STREQ(info.achName, L"Tone Out");
    // QueryPinInfo adds a reference to the filter; keeping it would leave the source alive and
    // fail the live check at the end.
    info.pFilter->Release();
    pin[0]->Release();
    source->Release();
    EXPECT_EQ(CToneSource::live, 0);
}

}  // namespace
