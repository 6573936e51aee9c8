/*
 * Guards one stream with a mutex, so that calls from several threads run one at a time. put_frame
 * processes its input at once and get_frame takes the result; both return -1 until start_process
 * has run. Resetting empties the stream but leaves it started, while stopping also clears the
 * started flag.
 */
#include "WaveProcess.h"

#include "wave_stream.h"

#include <mutex>

namespace {
constexpr int kKeptSeconds = 10;  // processed PCM kept for a slow reader
}

struct CWaveProcess::State {
    explicit State(int sample_rate) : stream(sample_rate, kKeptSeconds) {}

    std::mutex lock;
    bool started = false;
    waveprocess::WaveStream stream;
};

// The rate is a divisor in the smoothing weights and sizes the queue, so zero or a negative value
// is replaced by 44100.
CWaveProcess::CWaveProcess(int sample_rate) : state_(new State(sample_rate > 0 ? sample_rate : 44100)) {}

CWaveProcess::~CWaveProcess() { delete state_; }

int CWaveProcess::start_process() {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->started = true;
    return 0;
}

long CWaveProcess::put_frame(unsigned char* pcm, long length) {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (!state_->started || (pcm == nullptr && length > 0)) return -1;
    if (length <= 0) return 0;
    state_->stream.Put(pcm, static_cast<size_t>(length));
    return length;
}

long CWaveProcess::get_frame(unsigned char* out, long capacity) {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (!state_->started || out == nullptr) return -1;
    if (capacity <= 0) return 0;
    return static_cast<long>(state_->stream.Take(out, static_cast<size_t>(capacity)));
}

int CWaveProcess::reset_process() {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->stream.Reset();
    return 0;
}

int CWaveProcess::stop_process() {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->started = false;
    state_->stream.Reset();
    return 0;
}
