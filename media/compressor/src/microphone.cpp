/*
 * Has the capture library call OnDevice for audio devices; OnDevice creates the slot with OnPcm as
 * its callback, and OnPcm then feeds the compressor and the meter. g_open links these calls: a
 * successful create sets it, EndMicrophone clears it, and while it is set a new start reuses the
 * open slot.
 */
#include "microphone.h"

#include "level_meter.h"
#include "library_state.h"
#include "media_compressor.h"

#include <libqcap.h>

#include <atomic>

namespace compressor {

namespace {

constexpr int kSlot = 48;
const LIBQCAP_VIDEO_FORMAT kUnusedVideo{640, 480, 25, 0};
// 1,764 sample frames x 4 bytes = 7,056.
const LIBQCAP_AUDIO_FORMAT kAudio{2, 44100, 7056};  // 40 ms of 16-bit stereo

std::atomic<int> g_open{0};
LevelMeter g_meter;  // written on the capture layer's thread only

int OnPcm(int, int kind, const void* buffer, unsigned bytes) {
    if (kind != LIBQCAP_KIND_AUDIO || buffer == nullptr) return 0;
    const auto* pcm = static_cast<const BYTE*>(buffer);
    UseLiveCompressor([&](MediaCompressor& live) {
        live.PutAudioData(pcm, static_cast<int>(bytes), nullptr, 4, 1280, 720, 0, true, true, 0, 0, 1, 3);
    });
    g_meter.OnBuffer(pcm, bytes);
    return 0;
}

int OnDevice(int kind, const wchar_t* name, const wchar_t*) {
    // A failed create leaves g_open at 0, so the next device reported gets its turn.
    if (kind == LIBQCAP_KIND_AUDIO && g_open == 0 &&
        LIBQCAP_CREATE(kSlot, LIBQCAP_KIND_AUDIO, name, 0, &kUnusedVideo, &kAudio, OnPcm, 0, 0, 0) != -1)
        g_open = 1;
    return 1;
}

}  // namespace

bool StartMicrophone() {
    LIBQCAP_ENUM_DEVICE(LIBQCAP_KIND_AUDIO, OnDevice);
    LIBQCAP_START(kSlot);
    return true;
}

void EndMicrophone() {
    LIBQCAP_STOP(kSlot);
    LIBQCAP_DESTROY(kSlot);
    g_open = 0;
}

int LeftLevel() { return g_meter.Left(); }
int RightLevel() { return g_meter.Right(); }

}  // namespace compressor
