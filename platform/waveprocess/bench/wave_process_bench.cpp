// How much faster than real time CWaveProcess cleans up microphone buffers.
#include "WaveProcess.h"
#include "signals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_MicrophoneBuffer(benchmark::State& state) {
    CWaveProcess process;
    process.start_process();
    std::vector<int16_t> speech = wavetest::Tone(0.04, -26, -26);
    std::vector<unsigned char> out(8192);
    for (auto _ : state) {
        process.put_frame(reinterpret_cast<unsigned char*>(speech.data()), 7056);
        while (process.get_frame(out.data(), 4096) > 0) {
        }
    }
    // Each buffer is 40 ms of sound.
    state.counters["realtime_factor"] =
        benchmark::Counter(0.04 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MicrophoneBuffer);

}  // namespace

BENCHMARK_MAIN();
