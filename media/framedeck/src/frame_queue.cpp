/*
 * Passes frames between threads in first-in, first-out order. Put makes the queue's own frame
 * before taking the lock, so allocation and copying never hold up a reader. Get moves ownership of
 * the oldest frame to the caller, and Clear, which the destructor also runs, frees whatever was
 * not fetched.
 */
#include "frame_queue.h"

namespace vezevaruri {

FrameQueue::~FrameQueue() { Clear(); }

// The caller keeps its own frame in either case. On false nothing was queued.
bool FrameQueue::Put(const AVFrame* frame) {
    AVFrame* copy = av_frame_alloc();
    if (!copy) return false;
    int rc = 0;
    if (frame->buf[0]) {
        rc = av_frame_ref(copy, frame);
    } else {
        // av_frame_get_buffer sizes the memory from these fields, so they must be set first.
        // av_frame_copy moves only the samples or pixels; timestamps and other properties need the
        // separate call.
        copy->format = frame->format;
        copy->width = frame->width;
        copy->height = frame->height;
        copy->nb_samples = frame->nb_samples;
        rc = av_channel_layout_copy(&copy->ch_layout, &frame->ch_layout);
        if (rc >= 0) rc = av_frame_get_buffer(copy, 0);
        if (rc >= 0) rc = av_frame_copy(copy, frame);
        if (rc >= 0) rc = av_frame_copy_props(copy, frame);
    }
    if (rc < 0) {
        av_frame_free(&copy);
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    frames_.push_back(copy);
    return true;
}

AVFrame* FrameQueue::Get() {
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_.empty()) return nullptr;
    AVFrame* frame = frames_.front();
    frames_.pop_front();
    return frame;
}

void FrameQueue::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    // This nulls only the loop's own pointer, so the deque must be emptied under the same lock
    // before Get can run.
    for (AVFrame* frame : frames_) av_frame_free(&frame);
    frames_.clear();
}

int FrameQueue::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return int(frames_.size());
}

}  // namespace vezevaruri
