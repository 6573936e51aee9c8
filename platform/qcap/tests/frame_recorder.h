// Records what the layer's frame callbacks receive, per slot, for the API tests.
#pragma once

#include "libqcap.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qcaptest {

class FrameRecorder {
public:
    using Clock = std::chrono::steady_clock;

    struct Record {
        int slot, kind;
        unsigned bytes;
        int middle;  // the byte in the middle of the buffer (a luma byte of a YUYV picture)
        Clock::time_point when;
    };

    // The recorder of a slot; its callback is Callback().
    static FrameRecorder& For(int slot);
    static LIBQCAP_FRAME_CALLBACK Callback() { return &OnFrame; }

    void Clear();
    // Waits until `count` buffers arrived (false after the timeout).
    bool WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    size_t Count();
    std::vector<Record> Records();
    std::vector<uint8_t> Last();  // the bytes of the last buffer

    // Called inside every callback of the slot before it returns (on the layer's thread).
    void SetHook(void (*hook)(int slot)) { hook_ = hook; }

private:
    static int OnFrame(int slot, int kind, const void* buffer, unsigned bytes);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Record> records_;
    std::vector<uint8_t> last_;
    std::atomic<void (*)(int)> hook_{nullptr};
};

}  // namespace qcaptest
