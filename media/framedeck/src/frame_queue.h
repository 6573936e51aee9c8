// A queue of decoded frames between the decoding thread and an output thread.
#pragma once

#include <deque>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

namespace vezevaruri {

class FrameQueue {
public:
    FrameQueue() = default;
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Queues a new reference to the frame (a copy when it is not reference counted).
    bool Put(const AVFrame* frame);
    // The oldest frame, which the caller frees; null when the queue is empty.
    AVFrame* Get();
    void Clear();
    int Count() const;

private:
    mutable std::mutex lock_;
    std::deque<AVFrame*> frames_;
};

}  // namespace vezevaruri
