// The test camera: plays a clip in a loop at the clip's frame rate, or the
// generated green-screen scene when no clip is set.
#pragma once

#include "../capture_session.h"
#include "../paced_loop.h"
#include "green_screen_scene.h"
#include "media_file_reader.h"

#include <atomic>
#include <memory>
#include <string>

namespace qcap {

class TestCamera final : public CaptureSession {
public:
    // Null when the clip cannot be opened. `frame_rate` paces the generated scene.
    static std::unique_ptr<TestCamera> Open(const std::wstring& clip, int frame_rate, SessionSink& sink);
    ~TestCamera() override { loop_.Stop(); }

    bool Start() override;
    void Stop() override { loop_.Stop(); }

private:
    explicit TestCamera(SessionSink& sink) : sink_(sink) {}
    bool Tick();

    SessionSink& sink_;
    std::unique_ptr<MediaFileReader> clip_;  // null: the generated scene
    std::unique_ptr<GreenScreenScene> scene_;
    double frame_rate_ = 25.0;
    long long frames_ = 0;
    std::atomic<bool> failed_{false};  // the clip stopped being readable
    PacedLoop loop_;
};

}  // namespace qcap
