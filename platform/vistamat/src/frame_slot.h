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

// Where a premultiplied picture is not transparent: per row, runs of columns
// [begin, end) in runs[rowStart[y]] .. runs[rowStart[y + 1]] (begin, end pairs).
struct CoveredRuns {
    std::vector<int32_t> runs;
    std::vector<int32_t> rowStart;
};

struct SlotFrame {
    Image image;          // empty when the layer was cleared
    CoveredRuns covered;  // for pictures with transparency, when the producer finds them
    // A copy the producer already scaled for where the layer stands now, with its
    // top-left corner on the canvas and the placement it was made for.
    Image placed;
    int placedX = 0, placedY = 0, placedFor = -1;
    uint64_t serial = 0;  // increases with every published frame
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
    // when there is none or the layer was cleared. The frame belongs to the
    // consumer (which may change it) until the next Acquire.
    SlotFrame* Acquire();
    // The frame the last Acquire returned (null when none).
    SlotFrame* Current() const;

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
