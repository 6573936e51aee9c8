/*
 * Carries one device's pictures and samples from its session to the client's callback, and runs
 * the operations that open, start, stop and close that device. Operations take turns on
 * operations_; deliveries do not touch that lock but pass through the gate. Until Create has
 * succeeded, the other operations return -1. Close brings the slot back to empty for both Create
 * and Destroy.
 */
#include "capture_slot.h"

namespace qcap {

namespace {
thread_local int t_delivering_slot = -1;
}

int DeliveringSlot() { return t_delivering_slot; }

int CaptureSlot::Create(const DeviceEntry& device, const OpenRequest& request,
                        LIBQCAP_FRAME_CALLBACK callback) {
    std::lock_guard<std::mutex> lock(operations_);
    Close();
    kind_ = request.kind;
    callback_ = callback;
    {
        std::lock_guard<std::mutex> target_lock(target_mutex_);
        target_ = {LIBQCAP_COLSPACE_YUYV422, request.video.width, request.video.height};
    }
    if (kind_ == LIBQCAP_KIND_AUDIO) assembler_ = std::make_unique<PcmAssembler>(request.audio);
    // Everything a delivery reads is in place before the session gets hold of this sink.
    session_ = OpenSession(device, request, *this);
    if (!session_) {
        Close();
        return -1;
    }
    return 0;
}

int CaptureSlot::SelectColourSpace(const PictureTarget& target) {
    std::lock_guard<std::mutex> lock(operations_);
    if (!session_ || kind_ != LIBQCAP_KIND_VIDEO) return -1;
    std::lock_guard<std::mutex> target_lock(target_mutex_);
    target_ = target;
    return 0;
}

int CaptureSlot::Start() {
    std::lock_guard<std::mutex> lock(operations_);
    if (!session_) return -1;
    if (running_) return 0;
    if (assembler_) assembler_->Reset();  // no samples left over from before the stop
    // Opened before the device starts, so that its first picture or sample is not turned away.
    gate_.Open();
    if (!session_->Start()) {
        gate_.Close();
        return -1;
    }
    running_ = true;
    return 0;
}

int CaptureSlot::Stop() {
    std::lock_guard<std::mutex> lock(operations_);
    if (!session_) return -1;
    gate_.Close();
    session_->Stop();
    running_ = false;
    return 0;
}

int CaptureSlot::Destroy() {
    std::lock_guard<std::mutex> lock(operations_);
    if (!session_) return -1;
    Close();
    return 0;
}

int CaptureSlot::ShowPropertyPage() {
    std::lock_guard<std::mutex> lock(operations_);
    return session_ && session_->ShowPropertyPage() ? 0 : -1;
}

void CaptureSlot::Close() {
    // The gate and the session go first: until the device's threads are joined, a delivery may
    // still be reading callback_ and assembler_.
    gate_.Close();
    session_.reset();
    running_ = false;
    kind_ = -1;
    callback_ = nullptr;
    assembler_.reset();
}

void CaptureSlot::DeliverPicture(const PictureView& picture) {
    gate_.Pass([&] {
        PictureTarget target;
        {
            // Copied under the lock, so SelectColourSpace need not wait for a conversion and a
            // picture never sees a half-changed target.
            std::lock_guard<std::mutex> lock(target_mutex_);
            target = target_;
        }
        if (const uint8_t* data = converter_.Convert(picture, target))
            Invoke(LIBQCAP_KIND_VIDEO, data, TargetBytes(target));
    });
}

void CaptureSlot::DeliverSamples(const SampleView& samples) {
    gate_.Pass([&] {
        if (!assembler_ || !assembler_->Push(samples)) return;
        while (const uint8_t* buffer = assembler_->NextBuffer())
            Invoke(LIBQCAP_KIND_AUDIO, buffer, static_cast<size_t>(assembler_->BufferBytes()));
    });
}

void CaptureSlot::Invoke(int kind, const void* buffer, size_t bytes) {
    // Put back afterwards instead of set to -1: if slot 1 delivers inside slot 0's callback on one
    // thread, the value goes 0, 1, 0.
    const int outer = t_delivering_slot;
    t_delivering_slot = number_;
    callback_(number_, kind, buffer, static_cast<unsigned>(bytes));
    t_delivering_slot = outer;
}

}  // namespace qcap
