/*
 * Reads the formats a capture pin offers, lets ChooseVideoOption pick one and sets it on the pin,
 * or rewrites the pin's current audio format as 16-bit PCM. Media types arrive from the pin as COM
 * allocations with a separate format block, and are freed here after use. The video path keeps
 * options and media types in two lists with matching indices, so the chosen index leads back to
 * the type for SetFormat.
 */
#include "stream_config.h"

#include "video_options.h"

#include <dvdmedia.h>

#include <vector>

namespace qcap {

// Leaves the fields empty, so a second call does nothing. The structure itself is not freed, which
// suits one that was not allocated on its own.
void ClearMediaType(AM_MEDIA_TYPE& type) {
    if (type.cbFormat != 0 && type.pbFormat) CoTaskMemFree(type.pbFormat);
    type.cbFormat = 0;
    type.pbFormat = nullptr;
    if (type.pUnk) {
        type.pUnk->Release();
        type.pUnk = nullptr;
    }
}

void FreeMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return;
    ClearMediaType(*type);
    CoTaskMemFree(type);
}

int FormatCodeOf(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_MJPG) return LIBQCAP_FORMAT_MJPG;
    if (subtype == MEDIASUBTYPE_YUY2) return LIBQCAP_FORMAT_YUY2;
    if (subtype == MEDIASUBTYPE_RGB24) return LIBQCAP_FORMAT_RGB24;
    return LIBQCAP_FORMAT_ANY;
}

// The size check keeps the cast inside the format block. The result points into that block and
// dies with it.
const BITMAPINFOHEADER* BitmapHeaderOf(const AM_MEDIA_TYPE& type) {
    if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER) && type.pbFormat)
        return &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
    if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2) && type.pbFormat)
        return &reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->bmiHeader;
    return nullptr;
}

namespace {

// Writes without a size check, so the type must have passed BitmapHeaderOf, as the ones in
// Capabilities have.
void SetFrameInterval(AM_MEDIA_TYPE& type, long long interval) {
    if (type.formattype == FORMAT_VideoInfo)
        reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame = interval;
    else if (type.formattype == FORMAT_VideoInfo2)
        reinterpret_cast<VIDEOINFOHEADER2*>(type.pbFormat)->AvgTimePerFrame = interval;
}

// The pin's stream formats with their media types (owned by the list).
struct Capabilities {
    std::vector<VideoOption> options;
    std::vector<AM_MEDIA_TYPE*> types;
    Capabilities() = default;
    Capabilities(const Capabilities&) = delete;
    Capabilities& operator=(const Capabilities&) = delete;
    ~Capabilities() {
        for (AM_MEDIA_TYPE* type : types) FreeMediaType(type);
    }
};

void ReadCapabilities(IAMStreamConfig* config, Capabilities& out) {
    int count = 0, size = 0;
    // GetStreamCaps fills a structure of the reported size, so another size would not match the
    // local caps; the lists then stay empty.
    if (FAILED(config->GetNumberOfCapabilities(&count, &size)) || size != sizeof(VIDEO_STREAM_CONFIG_CAPS))
        return;
    for (int i = 0; i < count; ++i) {
        AM_MEDIA_TYPE* type = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps = {};
        if (FAILED(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps))) || !type) continue;
        const BITMAPINFOHEADER* header = BitmapHeaderOf(*type);
        if (!header) {
            FreeMediaType(type);
            continue;
        }
        // A negative biHeight marks a top-down picture, so -480 is stored as 480. The two pushes
        // stay together to keep the indices equal.
        out.options.push_back({FormatCodeOf(type->subtype), static_cast<int>(header->biWidth),
                               static_cast<int>(header->biHeight < 0 ? -header->biHeight : header->biHeight),
                               caps.MinFrameInterval, caps.MaxFrameInterval});
        out.types.push_back(type);
    }
}

}  // namespace

HRESULT ConfigureVideoStream(IAMStreamConfig* config, const LIBQCAP_VIDEO_FORMAT& wanted, GUID* subtype) {
    *subtype = GUID_NULL;
    Capabilities capabilities;
    ReadCapabilities(config, capabilities);
    const int chosen = ChooseVideoOption(capabilities.options, wanted);
    // An empty list gives S_FALSE, a success code, and leaves the pin's format alone; a list with
    // no usable entry is an error.
    if (chosen < 0) return capabilities.options.empty() ? S_FALSE : E_FAIL;
    AM_MEDIA_TYPE* type = capabilities.types[chosen];
    SetFrameInterval(*type, FrameIntervalFor(capabilities.options[chosen], wanted.frame_rate));
    HRESULT hr = config->SetFormat(type);
    if (FAILED(hr)) {
        // Some drivers refuse a frame interval of ours; their own default will do.
        SetFrameInterval(*type, 0);
        hr = config->SetFormat(type);
    }
    if (SUCCEEDED(hr)) *subtype = type->subtype;
    return hr;
}

HRESULT ConfigureAudioStream(IAMStreamConfig* config, const PcmFormat& wanted) {
    AM_MEDIA_TYPE* type = nullptr;
    HRESULT hr = config->GetFormat(&type);
    if (FAILED(hr) || !type) return FAILED(hr) ? hr : E_FAIL;
    if (type->formattype == FORMAT_WaveFormatEx && type->cbFormat >= sizeof(WAVEFORMATEX) && type->pbFormat) {
        auto* wave = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
        wave->wFormatTag = WAVE_FORMAT_PCM;
        wave->nChannels = static_cast<WORD>(wanted.channels);
        wave->nSamplesPerSec = static_cast<DWORD>(wanted.sample_rate);
        wave->wBitsPerSample = 16;
        // Bytes per sample frame: stereo gives 4, and at 48000 Hz the next line gives 192000 bytes
        // per second.
        wave->nBlockAlign = static_cast<WORD>(wanted.channels * 2);
        wave->nAvgBytesPerSec = wave->nSamplesPerSec * wave->nBlockAlign;
        wave->cbSize = 0;
        type->subtype = MEDIASUBTYPE_PCM;
        type->lSampleSize = wave->nBlockAlign;
        hr = config->SetFormat(type);
    } else {
        hr = E_FAIL;
    }
    FreeMediaType(type);
    return hr;
}

}  // namespace qcap
