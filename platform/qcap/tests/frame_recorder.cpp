/*
 * Collects frame callbacks into one static recorder per slot, so test threads can wait for buffers
 * and inspect them later. OnFrame copies the data under the slot's mutex, then wakes waiters and
 * runs the hook with the mutex released, so a hook may call Count or Records on its own slot.
 * Readers get copies, and the slot must lie below LIBQCAP_SLOT_COUNT.
 */
#include "frame_recorder.h"

namespace qcaptest {

FrameRecorder& FrameRecorder::For(int slot) {
    static FrameRecorder recorders[LIBQCAP_SLOT_COUNT];
    return recorders[slot];
}

int FrameRecorder::OnFrame(int slot, int kind, const void* buffer, unsigned bytes) {
    FrameRecorder& recorder = For(slot);
    {
        std::lock_guard<std::mutex> lock(recorder.mutex_);
        const auto* data = static_cast<const uint8_t*>(buffer);
        // Rounding down to a multiple of four lands on a pixel pair's first luma byte: 10 bytes
        // give index 4. An empty buffer stores -1.
        recorder.records_.push_back({slot, kind, bytes, bytes ? data[(bytes / 2) & ~3u] : -1, Clock::now()});
        recorder.last_.assign(data, data + bytes);
    }
    recorder.arrived_.notify_all();
    if (auto hook = recorder.hook_.load()) hook(slot);
    return 0;
}

void FrameRecorder::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
    last_.clear();
    hook_ = nullptr;
}

bool FrameRecorder::WaitFor(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return records_.size() >= count; });
}

size_t FrameRecorder::Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

std::vector<FrameRecorder::Record> FrameRecorder::Records() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::vector<uint8_t> FrameRecorder::Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}

}  // namespace qcaptest
