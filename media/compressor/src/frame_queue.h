// Video frames waiting for the encode thread, with an upper bound: a frame
// that finds the queue full is dropped and counted, and the next frame that
// is queued carries the count so that its timestamp stays in real time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/buffer.h>
}

namespace compressor {

// A frame that starts a new output file.
struct FileSwitch {
    int format = 0;
    std::string path;
    int width = 0;
    int height = 0;
    int flag = 0;    // stored, not used
    int value1 = 0;  // stored, not used
    int value2 = 0;  // stored, not used
};

struct QueuedFrame {
    QueuedFrame() = default;
    QueuedFrame(const QueuedFrame&) = delete;
    QueuedFrame& operator=(const QueuedFrame&) = delete;
    ~QueuedFrame() { av_buffer_unref(&data); }

    AVBufferRef* data = nullptr;  // copy of the caller's frame (shared with the encoder, not copied again)
    int length = 0;
    int64_t skipped_before = 0;   // frames dropped between the previous queued frame and this one
    std::optional<FileSwitch> next_file;
};

// Copies `length` bytes into a new frame; null when out of memory.
std::unique_ptr<QueuedFrame> CopyFrame(const uint8_t* data, int length);

// Not thread-safe: the compressor guards it.
class FrameQueue {
public:
    explicit FrameQueue(size_t capacity) : capacity_(capacity) {}

    // False when the queue is full: the frame is dropped and counted (a frame
    // that opens a new file is queued all the same).
    bool Push(std::unique_ptr<QueuedFrame> frame);
    std::unique_ptr<QueuedFrame> Pop();

    size_t Size() const { return frames_.size(); }
    bool Empty() const { return frames_.empty(); }
    bool Full() const { return frames_.size() >= capacity_; }
    size_t Capacity() const { return capacity_; }
    uint64_t Dropped() const { return dropped_; }

    // Frees every frame and forgets the counts.
    void Clear();

private:
    size_t capacity_;
    std::deque<std::unique_ptr<QueuedFrame>> frames_;
    uint64_t dropped_ = 0;
    int64_t pending_skips_ = 0;
};

}  // namespace compressor
