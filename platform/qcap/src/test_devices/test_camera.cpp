/*
 * Delivers pictures to the sink from a paced loop, taken from a media file or rendered by the
 * generated scene. Open creates exactly one of the two sources and sets the rate; Start turns the
 * rate into the loop's interval, and Tick makes one picture per call until the file yields no
 * more.
 */
#include "test_camera.h"

#include <chrono>

namespace qcap {

std::unique_ptr<TestCamera> TestCamera::Open(const std::wstring& clip, int frame_rate, SessionSink& sink) {
    std::unique_ptr<TestCamera> camera(new TestCamera(sink));
    if (clip.empty()) {
        camera->scene_ = std::make_unique<GreenScreenScene>();
        camera->frame_rate_ = frame_rate;
    } else {
        camera->clip_ = std::make_unique<MediaFileReader>();
        if (!camera->clip_->Open(clip, AVMEDIA_TYPE_VIDEO)) return nullptr;
        camera->frame_rate_ = camera->clip_->FrameRate();
    }
    return camera;
}

bool TestCamera::Start() {
    if (failed_) return false;
    // 25 frames a second give 40,000,000 ns.
    const auto interval = std::chrono::nanoseconds(static_cast<long long>(1e9 / frame_rate_));
    loop_.Start(interval, [this] { return Tick(); });
    return true;
}

bool TestCamera::Tick() {
    if (scene_) {
        // Frame 50 at 25 a second is rendered for 2.0 s.
        sink_.DeliverPicture(scene_->Render(frames_++ / frame_rate_));
        return true;
    }
    const AVFrame* frame = clip_->Next();
    if (!frame) {
        // Like a camera pulled out: the pictures stop, and the slot cannot be started again.
        failed_ = true;
        return false;
    }
    sink_.DeliverPicture(PictureOf(*frame));
    return true;
}

}  // namespace qcap
