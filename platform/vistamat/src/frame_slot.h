// Hands frames from producer threads to grabvideo without ever making grabvideo
// wait for a copy: three buffers rotate. A producer fills its own buffer under
// the producer lock (which grabvideo never takes), then swaps it with the ready
// buffer under a lock held only for the swap; grabvideo swaps the ready buffer
// into its front buffer the same way and reads the front buffer at leisure.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "image.h"

namespace vistamat {

// A tiny lock for pointer swaps (a slim reader/writer lock in exclusive mode).
class SwapLock {
public:
    SwapLock();
    ~SwapLock();
    SwapLock(const SwapLock&) = delete;
    SwapLock& operator=(const SwapLock&) = delete;
    void lock();
    void unlock();

private:
    void* srw_;
};

struct SlotFrame {
    Image image;                  // empty when the layer was cleared
    std::vector<int32_t> spans;   // optional per-row data of the producer (covered columns)
    uint64_t serial = 0;          // increases with every published frame
};

class FrameSlot {
public:
    FrameSlot();

    // Fills a frame on the calling (producer) thread and publishes it. fill(SlotFrame&)
    // returns false to drop the frame.
    template <class Fill>
    void Produce(Fill&& fill) {
        std::lock_guard<std::mutex> producer(producerMutex_);
        if (!fill(*write_)) return;
        Publish();
    }

    // Publishes an empty frame: the layer disappears at the next Acquire.
    void Clear();

    // Consumer side (one consumer at a time): the newest published frame, or null
    // when there is none or the layer was cleared. The frame stays valid and
    // unchanged until the next Acquire.
    const SlotFrame* Acquire();
    // The frame the last Acquire returned (null when none).
    const SlotFrame* Current() const;

    // Frees every buffer (the slot stays usable).
    void Release();

private:
    void Publish();

    std::mutex producerMutex_;
    SwapLock swapLock_;
    std::unique_ptr<SlotFrame> write_, ready_, front_;
    bool readyFresh_ = false;
    uint64_t nextSerial_ = 1;
};

}  // namespace vistamat
