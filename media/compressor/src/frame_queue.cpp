#include "frame_queue.h"

#include <cstring>

extern "C" {
#include <libavcodec/defs.h>
}

namespace compressor {

std::unique_ptr<QueuedFrame> CopyFrame(const uint8_t* data, int length) {
    auto frame = std::make_unique<QueuedFrame>();
    // Padded like every buffer FFmpeg reads, so vector code may read past the end.
    frame->data = av_buffer_alloc(static_cast<size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE);
    if (!frame->data) return nullptr;
    std::memcpy(frame->data->data, data, static_cast<size_t>(length));
    std::memset(frame->data->data + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    frame->length = length;
    return frame;
}

bool FrameQueue::Push(std::unique_ptr<QueuedFrame> frame) {
    // A frame that opens a new file is always kept, or the switch would be lost.
    if (Full() && !frame->next_file) {
        ++dropped_;
        ++pending_skips_;
        return false;
    }
    frame->skipped_before = frame->next_file ? 0 : pending_skips_;
    pending_skips_ = 0;
    frames_.push_back(std::move(frame));
    return true;
}

std::unique_ptr<QueuedFrame> FrameQueue::Pop() {
    if (frames_.empty()) return nullptr;
    std::unique_ptr<QueuedFrame> frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

void FrameQueue::Clear() {
    frames_.clear();
    dropped_ = 0;
    pending_skips_ = 0;
}

}  // namespace compressor
