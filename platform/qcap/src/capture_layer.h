// The process-wide capture layer behind the exported functions: argument
// checks, device look-up and the slot table.
#pragma once

#include "capture_slot.h"

#include <array>
#include <memory>

namespace qcap {

class CaptureLayer {
public:
    // Lives until the process ends: its threads are never joined from DLL unloading.
    static CaptureLayer& Instance();

    int Init();
    int EnumerateDevices(int kind, LIBQCAP_DEVICE_CALLBACK callback);
    int Create(int slot, int kind, const wchar_t* device, const LIBQCAP_VIDEO_FORMAT* video,
               const LIBQCAP_AUDIO_FORMAT* audio, LIBQCAP_FRAME_CALLBACK callback);
    int SelectColourSpace(int slot, int colour_space, int width, int height);
    int Start(int slot);
    int Stop(int slot);
    int Destroy(int slot);
    int ShowPropertyPage(int slot);
    int Uninit();

private:
    CaptureLayer();

    // The slot, or null for a bad number or a call from the slot's own callback.
    CaptureSlot* SlotFor(int slot);

    std::array<std::unique_ptr<CaptureSlot>, LIBQCAP_SLOT_COUNT> slots_;
};

}  // namespace qcap
