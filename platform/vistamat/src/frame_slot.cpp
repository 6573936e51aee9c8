/*
 * Passes frames from producers to one consumer by swapping owning pointers, not pixels. Produce or
 * Clear prepares write_, Publish trades it for ready_ and raises readyFresh_, and Acquire trades
 * ready_ for front_ while that flag is up. Where both locks are held, producerMutex_ is taken
 * first.
 */
#include "frame_slot.h"

#include <windows.h>

namespace vistamat {

SwapLock::SwapLock() {
    auto* lock = new SRWLOCK;
    InitializeSRWLock(lock);
    srw_ = lock;
}
SwapLock::~SwapLock() { delete static_cast<SRWLOCK*>(srw_); }
void SwapLock::lock() { AcquireSRWLockExclusive(static_cast<SRWLOCK*>(srw_)); }
void SwapLock::unlock() { ReleaseSRWLockExclusive(static_cast<SRWLOCK*>(srw_)); }

FrameSlot::FrameSlot()
    : write_(std::make_unique<SlotFrame>()),
      ready_(std::make_unique<SlotFrame>()),
      front_(std::make_unique<SlotFrame>()) {}

// The caller must hold producerMutex_. A ready frame not yet acquired comes back as write_ and is
// overwritten by the next fill.
void FrameSlot::Publish() {
    std::lock_guard<SwapLock> swap(swapLock_);
    write_->serial = nextSerial_++;
    std::swap(write_, ready_);
    readyFresh_ = true;
}

void FrameSlot::Clear() {
    std::lock_guard<std::mutex> producer(producerMutex_);
    write_->image.Clear();
    Publish();
}

SlotFrame* FrameSlot::Acquire() {
    {
        std::lock_guard<SwapLock> swap(swapLock_);
        // Without this test, a second Acquire with nothing new would bring the older frame back.
        if (readyFresh_) {
            std::swap(ready_, front_);
            readyFresh_ = false;
        }
    }
    return Current();
}

SlotFrame* FrameSlot::Current() const { return front_->image.Empty() ? nullptr : front_.get(); }

// Replaces front_ too, so a pointer from an earlier Acquire dangles afterwards.
void FrameSlot::Release() {
    std::lock_guard<std::mutex> producer(producerMutex_);
    std::lock_guard<SwapLock> swap(swapLock_);
    write_ = std::make_unique<SlotFrame>();
    ready_ = std::make_unique<SlotFrame>();
    front_ = std::make_unique<SlotFrame>();
    readyFresh_ = false;
}

}  // namespace vistamat
