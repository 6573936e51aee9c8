// Setting a capture pin's stream format before it connects.
#pragma once

#include "../pcm_assembler.h"
#include "libqcap.h"

#include <windows.h>
#include <dshow.h>

namespace qcap {

// Frees what a media type points to, then the media type itself when it was allocated.
void ClearMediaType(AM_MEDIA_TYPE& type);
void FreeMediaType(AM_MEDIA_TYPE* type);

// The layer's format code of a video subtype (LIBQCAP_FORMAT_ANY when it has none).
int FormatCodeOf(const GUID& subtype);

// The bitmap header inside a video media type, or null.
const BITMAPINFOHEADER* BitmapHeaderOf(const AM_MEDIA_TYPE& type);

// Picks the pin's stream format closest to the request and sets it; its
// subtype goes to *subtype. GUID_NULL when the pin offers no usable format list.
HRESULT ConfigureVideoStream(IAMStreamConfig* config, const LIBQCAP_VIDEO_FORMAT& wanted, GUID* subtype);

// Asks the pin for 16-bit PCM in the slot's layout; the layer converts whatever it gives.
HRESULT ConfigureAudioStream(IAMStreamConfig* config, const PcmFormat& wanted);

}  // namespace qcap
