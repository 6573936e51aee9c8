// The library's C exports.
#include "ICaptureMpeg.h"

#include "library_state.h"
#include "media_compressor.h"
#include "microphone.h"

extern "C" {

// The caller keeps the object until it calls ReleaseCompressor, which deletes it.
MEDIACOMPRESSOR_API ICaptureMpeg* CreateCompressor() { return new compressor::MediaCompressor(); }

// The argument is ignored.
MEDIACOMPRESSOR_API bool AudioStart(int) { return compressor::StartMicrophone(); }

MEDIACOMPRESSOR_API void AudioEnd() { compressor::EndMicrophone(); }

MEDIACOMPRESSOR_API int GetVolumeInLeft() { return compressor::LeftLevel(); }

MEDIACOMPRESSOR_API int GetVolumeInRight() { return compressor::RightLevel(); }

// Touches neither the buffer nor the ring; the answer is -2 whatever is passed.
MEDIACOMPRESSOR_API int WriteAudioFrame(const BYTE*, int) { return compressor::kRingInactive; }
}
