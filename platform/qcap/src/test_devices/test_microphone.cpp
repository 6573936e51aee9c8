/*
 * Delivers one fixed-size buffer of 16-bit samples per tick, from a looping file or from the tone
 * generator. Tick takes a finished buffer from NextFileBuffer, which decodes frames into the
 * assembler until one is full, or asks the generator for the same number of sample frames.
 */
#include "test_microphone.h"

#include <chrono>

namespace qcap {

std::unique_ptr<TestMicrophone> TestMicrophone::Open(const std::wstring& file, const PcmFormat& format,
                                                     SessionSink& sink) {
    std::unique_ptr<TestMicrophone> microphone(new TestMicrophone(format, sink));
    if (!file.empty()) {
        microphone->file_ = std::make_unique<MediaFileReader>();
        if (!microphone->file_->Open(file, AVMEDIA_TYPE_AUDIO)) return nullptr;
    }
    return microphone;
}

bool TestMicrophone::Start() {
    if (failed_) return false;
    // Two bytes per sample: 7056 bytes in stereo are 1764 frames, which at 44100 Hz last 40 ms.
    const long long frames = format_.buffer_bytes / (format_.channels * 2);
    const auto interval = std::chrono::nanoseconds(frames * 1000000000LL / format_.sample_rate);
    loop_.Start(interval, [this] { return Tick(); });
    return true;
}

bool TestMicrophone::Tick() {
    const int frames = format_.buffer_bytes / (format_.channels * 2);
    const uint8_t* pcm = nullptr;
    if (file_) {
        pcm = NextFileBuffer();
        if (!pcm) {
            failed_ = true;
            return false;
        }
    } else {
        pcm = reinterpret_cast<const uint8_t*>(tone_.Next(frames).data());
    }
    sink_.DeliverSamples(InterleavedSamples(AV_SAMPLE_FMT_S16, format_.channels, format_.sample_rate, frames, pcm));
    return true;
}

const uint8_t* TestMicrophone::NextFileBuffer() {
    for (;;) {
        // Buffers already assembled go out before more is decoded, as one decoded frame may fill
        // several.
        if (const uint8_t* buffer = converter_.NextBuffer()) return buffer;
        const AVFrame* frame = file_->Next();
        if (!frame || !converter_.Push(SamplesOf(*frame))) return nullptr;
    }
}

}  // namespace qcap
