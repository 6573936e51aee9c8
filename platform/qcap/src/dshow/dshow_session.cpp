/*
 * Opens a DirectShow capture device as a graph of source, sample grabber and null renderer, and
 * passes the grabbed buffers to the sink. The graph is built, run, stopped and released through
 * tasks on the session's ComWorker. Buffers take another path: the grabber's callback leads to
 * OnSample, which describes them by the layout read when the graph was connected. That layout does
 * not change afterwards, so the streaming side reads it without a lock. Graph events come back to
 * the worker as window messages and can mark the device as lost.
 */
#include "dshow_session.h"

#include "../mjpeg_decoder.h"
#include "com_worker.h"
#include "dshow_devices.h"
#include "sample_grabber.h"
#include "stream_config.h"

#include <mmreg.h>
#include <ks.h>
#include <ksmedia.h>
#include <olectl.h>

#include <atomic>

namespace qcap {

namespace {

// How the grabbed buffers are laid out, from the connected media type.
struct VideoLayout {
    // LIBQCAP_FORMAT_ANY here means the subtype was not recognised; ReadVideoLayout refuses it.
    int format = LIBQCAP_FORMAT_ANY;
    int width = 0;
    int height = 0;
    bool bottom_up = false;  // RGB bitmaps with a positive height start with the bottom row
};

struct AudioLayout {
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    int sample_rate = 0;
    // Bytes in one sample of all channels together, such as 4 for 16-bit stereo.
    int block_align = 0;
};

// Returns false for a type whose buffers OnVideoSample could not describe. A negative biHeight
// marks rows stored from the top down, so -480 gives height 480 with bottom_up false.
bool ReadVideoLayout(const AM_MEDIA_TYPE& type, VideoLayout& layout) {
    const BITMAPINFOHEADER* header = BitmapHeaderOf(type);
    layout.format = FormatCodeOf(type.subtype);
    if (!header || layout.format == LIBQCAP_FORMAT_ANY || header->biWidth <= 0 || header->biHeight == 0)
        return false;
    layout.width = header->biWidth;
    layout.height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    layout.bottom_up = layout.format == LIBQCAP_FORMAT_RGB24 && header->biHeight > 0;
    return true;
}

bool ReadAudioLayout(const AM_MEDIA_TYPE& type, AudioLayout& layout) {
    if (type.formattype != FORMAT_WaveFormatEx || type.cbFormat < sizeof(WAVEFORMATEX) || !type.pbFormat)
        return false;
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    bool is_float = wave->wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    bool is_pcm = wave->wFormatTag == WAVE_FORMAT_PCM;
    // The extensible form names its encoding in SubFormat. When the block is too short to hold
    // that field, both flags stay false and the type is refused.
    if (wave->wFormatTag == WAVE_FORMAT_EXTENSIBLE && type.cbFormat >= sizeof(WAVEFORMATEXTENSIBLE)) {
        const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(wave);
        is_pcm = extensible->SubFormat == KSDATAFORMAT_SUBTYPE_PCM;
        is_float = extensible->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    }
    if (is_pcm && wave->wBitsPerSample == 8) layout.format = AV_SAMPLE_FMT_U8;
    else if (is_pcm && wave->wBitsPerSample == 16) layout.format = AV_SAMPLE_FMT_S16;
    else if (is_pcm && wave->wBitsPerSample == 32) layout.format = AV_SAMPLE_FMT_S32;
    else if (is_float && wave->wBitsPerSample == 32) layout.format = AV_SAMPLE_FMT_FLT;
    else return false;
    layout.channels = wave->nChannels;
    layout.sample_rate = static_cast<int>(wave->nSamplesPerSec);
    layout.block_align = wave->nBlockAlign;
    // Refuses samples with padding between them: 16-bit stereo must have a block of exactly 2 * 2
    // = 4 bytes. It also ensures that OnAudioSample never divides by zero.
    return layout.channels > 0 && layout.sample_rate > 0 &&
           layout.block_align == layout.channels * av_get_bytes_per_sample(layout.format);
}

class DShowSession final : public CaptureSession {
public:
    DShowSession(const OpenRequest& request, SessionSink& sink) : request_(request), sink_(sink) {}
    ~DShowSession() override;

    bool Open(const std::wstring& path);
    bool Start() override;
    void Stop() override;
    bool ShowPropertyPage() override;

private:
    bool BuildGraph(const std::wstring& path);
    void OnGraphEvent();
    void OnSample(const uint8_t* data, size_t bytes);
    void OnVideoSample(const uint8_t* data, size_t bytes);
    void OnAudioSample(const uint8_t* data, size_t bytes);

    const OpenRequest request_;
    SessionSink& sink_;
    // Declared before the COM pointers, so it is destroyed after them.
    ComWorker worker_;
    // Graph objects: used on the worker only.
    std::wstring name_;
    ComPtr<IBaseFilter> source_;
    ComPtr<IGraphBuilder> graph_;
    ComPtr<IMediaControl> control_;
    ComPtr<IMediaEventEx> events_;
    ComPtr<ISampleGrabber> grabber_;
    // A plain pointer holding one reference, which the destructor gives back after detaching the
    // callback.
    GrabberCallback* callback_ = nullptr;
    // Set by OnGraphEvent and never cleared: from then on Start fails, and the device has to be
    // opened again in a new session.
    std::atomic<bool> lost_{false};
    // Read on the streaming thread, set before it starts.
    VideoLayout video_;
    AudioLayout audio_;
    MjpegDecoder decoder_;
};

// Takes the graph apart on the worker, where its objects were made. The graph stops first, then
// events and samples are cut off from this object, and only then are the references dropped. Each
// pointer is checked because BuildGraph may have given up part of the way through.
DShowSession::~DShowSession() {
    worker_.Call([this] {
        if (control_) control_->Stop();
        if (events_) events_->SetNotifyWindow(0, 0, 0);
        if (grabber_) grabber_->SetCallback(nullptr, 0);
        if (callback_) {
            callback_->Detach();
            callback_->Release();
            callback_ = nullptr;
        }
        grabber_.Reset();
        events_.Reset();
        control_.Reset();
        graph_.Reset();
        source_.Reset();
    });
}

// When building fails, whatever was already made stays in the members for the destructor to
// release.
bool DShowSession::Open(const std::wstring& path) {
    bool built = false;
    if (!worker_.Ready() || !worker_.Call([&] { built = BuildGraph(path); })) return false;
    return built;
}

// Builds the graph on the worker in a fixed order: choose the device, set its format, connect the
// filters, then read back the format they agreed on. Any step that returns false leaves a session
// that must be discarded, as OpenDShowSession does.
bool DShowSession::BuildGraph(const std::wstring& path) {
    const bool video = request_.kind == LIBQCAP_KIND_VIDEO;
    const GUID& major = video ? MEDIATYPE_Video : MEDIATYPE_Audio;
    ComPtr<IMoniker> moniker = FindDShowDevice(request_.kind, path);
    if (!moniker) return false;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, source_.PutVoid()))) return false;
    ComPtr<ICaptureGraphBuilder2> builder;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph_.PutVoid())) ||
        FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICaptureGraphBuilder2, builder.PutVoid())) ||
        FAILED(builder->SetFiltergraph(graph_.Get())) || FAILED(graph_->AddFilter(source_.Get(), L"Capture")))
        return false;

    // The capture pin's format, set before anything connects to it.
    const GUID* category = &PIN_CATEGORY_CAPTURE;
    ComPtr<IAMStreamConfig> config;
    // Devices without a configurable capture pin are tried by their preview pin. The category
    // found here is used again for RenderStream, so the pin that was configured is the one that
    // gets connected. If neither pin offers the interface, config stays null and the device keeps
    // its own format.
    if (FAILED(builder->FindInterface(category, &major, source_.Get(), IID_IAMStreamConfig, config.PutVoid()))) {
        category = &PIN_CATEGORY_PREVIEW;
        builder->FindInterface(category, &major, source_.Get(), IID_IAMStreamConfig, config.PutVoid());
    }
    // GUID_NULL lets the grabber accept any video subtype, which is what happens when there is no
    // config to choose one; ReadVideoLayout then decides whether it can be used.
    GUID subtype = video ? GUID_NULL : MEDIASUBTYPE_PCM;
    if (config && video && FAILED(ConfigureVideoStream(config.Get(), request_.video, &subtype))) return false;
    if (config && !video) {
        // The result is not checked: the sink takes samples in whatever format the device gives,
        // and ReadAudioLayout reads the one really in use.
        ConfigureAudioStream(config.Get(), request_.audio);
        ComPtr<IAMBufferNegotiation> negotiation;
        builder->FindInterface(category, &major, source_.Get(), IID_IAMBufferNegotiation, negotiation.PutVoid());
        if (negotiation) {
            // Asks for device buffers as large as the client's, so that samples do not arrive in
            // much bigger and rarer lumps. -1 means no preference. It is only a suggestion and has
            // to come before the pins connect.
            ALLOCATOR_PROPERTIES properties = {-1, request_.audio.buffer_bytes, -1, -1};
            negotiation->SuggestAllocatorProperties(&properties);
        }
    }

    ComPtr<IBaseFilter> grabber_filter, renderer;
    if (FAILED(CoCreateInstance(kSampleGrabberClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                grabber_filter.PutVoid())) ||
        FAILED(CoCreateInstance(kNullRendererClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                renderer.PutVoid())))
        return false;
    grabber_ = grabber_filter.As<ISampleGrabber>(IID_ISampleGrabber);
    if (!grabber_) return false;
    AM_MEDIA_TYPE wanted = {};
    wanted.majortype = major;
    wanted.subtype = subtype;
    // The callback captures this session, so the destructor must detach it before the session goes
    // away.
    callback_ = new GrabberCallback([this](const uint8_t* data, size_t bytes) { OnSample(data, bytes); });
    // With one-shot off the graph keeps running after the first sample. Buffering is off because
    // the callback gets each sample directly; method 0 selects SampleCB.
    if (FAILED(grabber_->SetMediaType(&wanted)) || FAILED(grabber_->SetOneShot(FALSE)) ||
        FAILED(grabber_->SetBufferSamples(FALSE)) || FAILED(grabber_->SetCallback(callback_, 0)) ||
        FAILED(graph_->AddFilter(grabber_filter.Get(), L"Grabber")) ||
        FAILED(graph_->AddFilter(renderer.Get(), L"Null")) ||
        FAILED(builder->RenderStream(category, &major, source_.Get(), grabber_filter.Get(), renderer.Get())))
        return false;

    AM_MEDIA_TYPE connected = {};
    if (FAILED(grabber_->GetConnectedMediaType(&connected))) return false;
    const bool understood = video ? ReadVideoLayout(connected, video_) : ReadAudioLayout(connected, audio_);
    // The grabber allocates the format block inside this structure, so it is freed before the
    // check below can return.
    ClearMediaType(connected);
    if (!understood) return false;

    // No reference clock: buffers are passed on as the device makes them.
    if (ComPtr<IMediaFilter> filter = graph_.As<IMediaFilter>(IID_IMediaFilter)) filter->SetSyncSource(nullptr);
    control_ = graph_.As<IMediaControl>(IID_IMediaControl);
    events_ = graph_.As<IMediaEventEx>(IID_IMediaEventEx);
    // Start and Stop use control_ without a check, so a session without it must not open. events_
    // may be missing; then a lost device simply goes unnoticed.
    if (!control_) return false;
    if (events_) {
        // The handler is set before the window is registered, so the first notification already
        // finds it.
        worker_.SetNotifyHandler([this] { OnGraphEvent(); });
        events_->SetNotifyWindow(reinterpret_cast<OAHWND>(worker_.Window()), ComWorker::kNotifyMessage, 0);
    }
    ComPtr<IPropertyBag> bag;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) {
        VARIANT value;
        VariantInit(&value);
        // The name serves only as the caption of the property window; if it cannot be read, the
        // caption stays empty.
        if (SUCCEEDED(bag->Read(L"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR) name_ = value.bstrVal;
        VariantClear(&value);
    }
    return true;
}

bool DShowSession::Start() {
    bool started = false;
    worker_.Call([&] { started = !lost_ && SUCCEEDED(control_->Run()); });
    return started;
}

void DShowSession::Stop() {
    worker_.Call([this] { control_->Stop(); });
}

// A device pulled out or failing ends the stream; the slot stays, silent.
void DShowSession::OnGraphEvent() {
    long code = 0;
    LONG_PTR first = 0, second = 0;
    // One notification may stand for several queued events, so the queue is read until it is
    // empty. FreeEventParams releases what the parameters refer to; code and second are plain
    // numbers here and can still be compared.
    while (events_ && events_->GetEvent(&code, &first, &second, 0) == S_OK) {
        events_->FreeEventParams(code, first, second);
        // EC_DEVICE_LOST is also sent when a device comes back, with 1 as the second parameter; 0
        // means it was removed.
        const bool removed = code == EC_DEVICE_LOST && second == 0;
        if (removed || code == EC_ERRORABORT || code == EC_STREAM_ERROR_STOPPED) {
            lost_ = true;
            control_->Stop();
        }
    }
}

// Works in two tasks: the first is waited for and only finds out whether there are pages, the
// second opens the window.
bool DShowSession::ShowPropertyPage() {
    bool has_pages = false;
    worker_.Call([&] {
        ComPtr<ISpecifyPropertyPages> pages = source_.As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
        CAUUID ids = {};
        if (pages && SUCCEEDED(pages->GetPages(&ids))) {
            has_pages = ids.cElems > 0;
            CoTaskMemFree(ids.pElems);
        }
    });
    if (!has_pages) return false;
    // Shown from a later task, so the caller does not wait for the window to
    // close. The task keeps its own filter reference and caption: the session
    // may be closed while the window is open.
    return worker_.Post([source = source_, caption = name_] {
        // Asks for the page list again, since the first task has freed its own.
        ComPtr<ISpecifyPropertyPages> pages = source.As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
        CAUUID ids = {};
        if (!pages || FAILED(pages->GetPages(&ids))) return;
        IUnknown* object = source.Get();
        // Returns when the user closes the window. Its message loop runs on the worker, so Start,
        // Stop and the destructor's task still get their turn meanwhile.
        OleCreatePropertyFrame(nullptr, 0, 0, caption.c_str(), 1, &object, ids.cElems, ids.pElems, 0, 0,
                               nullptr);
        CoTaskMemFree(ids.pElems);
    });
}

void DShowSession::OnSample(const uint8_t* data, size_t bytes) {
    if (request_.kind == LIBQCAP_KIND_VIDEO)
        OnVideoSample(data, bytes);
    else
        OnAudioSample(data, bytes);
}

// Describes the buffer to the sink without copying its pixels; compressed pictures are decoded
// first, and one that yields no frame is skipped.
void DShowSession::OnVideoSample(const uint8_t* data, size_t bytes) {
    if (video_.format == LIBQCAP_FORMAT_MJPG) {
        if (const AVFrame* frame = decoder_.Decode(data, bytes)) sink_.DeliverPicture(PictureOf(*frame));
        return;
    }
    const bool packed_yuv = video_.format == LIBQCAP_FORMAT_YUY2;
    // Bitmap rows are padded to whole 32-bit words.
    const int stride = packed_yuv ? video_.width * 2 : (video_.width * 3 + 3) & ~3;
    if (bytes < static_cast<size_t>(stride) * video_.height) return;  // a short buffer is dropped
    // A bottom-up picture is handed on from its top row, the last in memory, with a negative
    // stride. At 638 by 480 in RGB that row starts at 1916 * 479 = 917764, and each step of -1916
    // moves one row down the picture.
    const uint8_t* first_row = video_.bottom_up ? data + static_cast<size_t>(stride) * (video_.height - 1) : data;
    sink_.DeliverPicture(PackedPicture(packed_yuv ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_BGR24, video_.width,
                                       video_.height, first_row, video_.bottom_up ? -stride : stride));
}

void DShowSession::OnAudioSample(const uint8_t* data, size_t bytes) {
    // Counts samples per channel: 4096 bytes of 16-bit stereo make 1024. Bytes short of a whole
    // block are left out.
    const int samples = static_cast<int>(bytes / static_cast<size_t>(audio_.block_align));
    sink_.DeliverSamples(InterleavedSamples(audio_.format, audio_.channels, audio_.sample_rate, samples, data));
}

}  // namespace

std::unique_ptr<CaptureSession> OpenDShowSession(const std::wstring& path, const OpenRequest& request,
                                                 SessionSink& sink) {
    auto session = std::make_unique<DShowSession>(request, sink);
    // Returning here destroys the session, which releases the partly built graph and joins the
    // worker.
    if (!session->Open(path)) return nullptr;
    return session;
}

}  // namespace qcap
