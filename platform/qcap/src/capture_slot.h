// One numbered slot: the device opened in it, its delivery format and the
// gate that keeps callbacks from running while the slot is stopped.
#pragma once

#include "callback_gate.h"
#include "capture_session.h"
#include "device_catalog.h"
#include "picture_target.h"
#include "video_converter.h"

#include <memory>
#include <mutex>

namespace qcap {

// The slot whose frame callback runs on the calling thread, or -1.
int DeliveringSlot();

class CaptureSlot final : public SessionSink {
public:
    explicit CaptureSlot(int number) : number_(number) {}
    CaptureSlot(const CaptureSlot&) = delete;
    CaptureSlot& operator=(const CaptureSlot&) = delete;
    ~CaptureSlot() { Destroy(); }

    // Closes the slot's device, then opens `device`; -1 leaves the slot empty.
    int Create(const DeviceEntry& device, const OpenRequest& request, LIBQCAP_FRAME_CALLBACK callback);
    int SelectColourSpace(const PictureTarget& target);
    int Start();
    int Stop();
    int Destroy();
    int ShowPropertyPage();

    void DeliverPicture(const PictureView& picture) override;
    void DeliverSamples(const SampleView& samples) override;

private:
    void Close();
    void Invoke(int kind, const void* buffer, size_t bytes);

    const int number_;
    std::mutex operations_;  // one slot operation at a time
    std::unique_ptr<CaptureSession> session_;
    bool running_ = false;
    int kind_ = -1;
    // Changed only while no session exists, read by deliveries.
    LIBQCAP_FRAME_CALLBACK callback_ = nullptr;
    CallbackGate gate_;

    std::mutex target_mutex_;
    PictureTarget target_;
    // Used only inside the gate.
    VideoConverter converter_;
    std::unique_ptr<PcmAssembler> assembler_;
};

}  // namespace qcap
