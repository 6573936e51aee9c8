/*
 * Keeps the process-wide state behind separate guards: a lock for the live compressor, a lock for
 * the sizing, atomics for the ring. The compressor pointer is not owned.
 */
#include "library_state.h"

#include <atomic>
#include <mutex>

namespace compressor {

namespace {

constexpr int kRingSlots = 4000;

std::mutex g_live_lock;
MediaCompressor* g_live = nullptr;

std::mutex g_sizing_lock;
AudioFrameSizing g_sizing;

std::atomic<bool> g_ring_flag{false};
std::atomic<int> g_ring_write{0};

}  // namespace

void SetLiveCompressor(MediaCompressor* compressor) {
    std::lock_guard<std::mutex> hold(g_live_lock);
    g_live = compressor;
}

void ForgetLiveCompressor(MediaCompressor* compressor) {
    std::lock_guard<std::mutex> hold(g_live_lock);
    // Releasing an older compressor must not clear the pointer to a newer one.
    if (g_live == compressor) g_live = nullptr;
}

void UseLiveCompressor(const std::function<void(MediaCompressor&)>& use) {
    std::lock_guard<std::mutex> hold(g_live_lock);
    // Runs under the lock, which is not recursive, so `use` must not set or forget the live
    // compressor.
    if (g_live) use(*g_live);
}

void SetAudioFrameSizing(int samples) {
    std::lock_guard<std::mutex> hold(g_sizing_lock);
    // For 1024 samples: 4096 bytes a frame and a ring of 16,384,000 bytes.
    g_sizing = {samples, samples * 4, samples * 4 * kRingSlots};
}

AudioFrameSizing CurrentAudioFrameSizing() {
    std::lock_guard<std::mutex> hold(g_sizing_lock);
    return g_sizing;
}

void SetRingFlag() { g_ring_flag = true; }

void ResetAudioRing() {
    g_ring_write = 0;
    g_ring_flag = false;
}

bool RingFlag() { return g_ring_flag; }
int RingWritePosition() { return g_ring_write; }

}  // namespace compressor
