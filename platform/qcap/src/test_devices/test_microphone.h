// The test microphone: plays an audio file in a loop, or a swelling tone when
// no file is set, one buffer per buffer duration.
#pragma once

#include "../capture_session.h"
#include "../paced_loop.h"
#include "../pcm_assembler.h"
#include "media_file_reader.h"
#include "tone_generator.h"

#include <atomic>
#include <memory>
#include <string>

namespace qcap {

class TestMicrophone final : public CaptureSession {
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<TestMicrophone> Open(const std::wstring& file, const PcmFormat& format,
                                                SessionSink& sink);
    ~TestMicrophone() override { loop_.Stop(); }

    bool Start() override;
    void Stop() override { loop_.Stop(); }

private:
    TestMicrophone(const PcmFormat& format, SessionSink& sink)
        : sink_(sink), format_(format), converter_(format), tone_(format.channels, format.sample_rate) {}
    bool Tick();
    const uint8_t* NextFileBuffer();

    SessionSink& sink_;
    PcmFormat format_;
    std::unique_ptr<MediaFileReader> file_;  // null: the tone
    PcmAssembler converter_;                 // the file's samples in buffers of the slot's format
    ToneGenerator tone_;
    std::atomic<bool> failed_{false};  // the file stopped being readable
    PacedLoop loop_;
};

}  // namespace qcap
