// Stopping, pausing, resuming and seeking a player.
#include <algorithm>

#include "player_core.h"

namespace vezevaruri {

namespace {

constexpr int kGopSizeUnknown = 12;

}  // namespace

void PlayerCore::JoinPlaylist() {
    if (!playlist_.joinable()) return;
    if (playlist_.get_id() == std::this_thread::get_id()) return;  // a callback may not wait for itself
    playlist_.join();
}

int PlayerCore::StopEditor() {
    int result = 0;
    {
        std::lock_guard<std::mutex> guard(lifecycle_);
        ++stops_;
        wanted_ = kStopped;
        if (state_ == kStopped && !switching_) {
            result = -1;
        } else {
            ResumeInternal();  // a decode pass waiting for queue space can finish
            wanted_ = kStopped;
            state_ = kStopped;
        }
    }
    // The playlist thread sees the stopped state, or the stop count a restart
    // checks, and ends.
    JoinPlaylist();
    std::unique_ptr<PlaybackOutput> closing;
    {
        std::lock_guard<std::mutex> guard(lifecycle_);
        closing = TeardownLocked();
    }
    // Closing joins the output's threads, whose callbacks may call the player.
    closing.reset();
    return result;
}

void PlayerCore::AcquireDecoder() {
    WaitForSingleObject(decoder_lock_, INFINITE);
    decoder_owner_ = GetCurrentThreadId();
}

void PlayerCore::ReleaseDecoder() {
    DWORD me = GetCurrentThreadId();
    decoder_owner_.compare_exchange_strong(me, 0);
    SetEvent(decoder_lock_);
}

int PlayerCore::Pause() {
    std::lock_guard<std::mutex> guard(lifecycle_);
    return PauseInternal(true);
}

int PlayerCore::PauseInternal(bool releaseDecoder) {
    if (state_ != kRunning) {
        wanted_ = kPaused;
        return -1;
    }
    if (output_) output_->Pause();
    if (releaseDecoder) SetEvent(decoder_lock_);
    wanted_ = kPaused;
    state_ = kPaused;
    return 0;
}

int PlayerCore::Resume() {
    std::lock_guard<std::mutex> guard(lifecycle_);
    return ResumeInternal();
}

int PlayerCore::ResumeInternal() {
    if (state_ != kPaused) {
        wanted_ = kRunning;
        return -1;
    }
    wanted_ = kRunning;
    state_ = kRunning;
    if (output_) output_->Resume();
    return 0;
}

int64_t PlayerCore::FrameToTimestamp(long frame) const {
    if (video_index_ < 0 || !input_ || state_ == kStopped) return -1;
    if (frame < 1) return 0;
    if (frame_rate_ <= 0) return -1;
    const AVRational tb = input_->streams[video_index_]->time_base;
    const int64_t step = int64_t(double(tb.den) / tb.num / frame_rate_);
    return std::max<int64_t>(first_timestamp_, 0) + frame * step;
}

int64_t PlayerCore::LastFrameTimestamp() const {
    int64_t last = FrameToTimestamp(std::max(total_frames_ - 1, 0));
    if (input_->duration != AV_NOPTS_VALUE) {
        // The container's duration is in microseconds; targets are in the
        // video stream's time base.
        const AVRational tb = input_->streams[video_index_]->time_base;
        const int64_t step = FrameToTimestamp(1) - std::max<int64_t>(first_timestamp_, 0);
        const int64_t end = std::max<int64_t>(first_timestamp_, 0) +
                            av_rescale_q(input_->duration, av_get_time_base_q(), tb) - step;
        if (end >= 0) last = std::min(last, end);
    }
    return last;
}

int PlayerCore::SeekFrame(long frame) {
    std::lock_guard<std::mutex> guard(lifecycle_);
    return SeekFrameLocked(frame);
}

int PlayerCore::SeekFrameLocked(long frame) {
    if (video_index_ < 0 || !input_ || state_ == kStopped || frame_rate_ <= 0 || total_frames_ <= 0 ||
        !output_)
        return -1;
    // A frame callback of a decode pass runs on the thread that holds the lock.
    const bool nested = DecoderHeldHere();
    if (!nested) {
        ++seeks_waiting_;
        AcquireDecoder();
        --seeks_waiting_;
    }
    const int gop = video_decoder_ && video_decoder_->gop_size > 0 ? video_decoder_->gop_size : kGopSizeUnknown;
    seek_offset_ = total_frames_ - frame > gop ? 0 : FrameToTimestamp(gop - 1);
    frame_target_ = std::min(FrameToTimestamp(frame), LastFrameTimestamp());
    seek_issued_ = false;
    carry_.Clear();
    frame_position_ = frame;
    ++seeks_;
    const bool paused = state_ == kPaused;
    if (paused) {
        output_->audio_queue().Clear();
        output_->video_queue().Clear();
        // The decode step shows the target frame and pauses again: marked before
        // the decoder may run, or it would queue the target and show the next.
        output_->deliver_next = 1;
        seek_pending_paused_ = 1;
        // Running again before the decoder is let go: the decoder pauses once the
        // target is shown, and a pause that came before this resume would be lost.
        ResumeInternal();
    }
    if (!nested) ReleaseDecoder();
    return 0;
}

int PlayerCore::SeekTime(long ms, FRAME_TYPE mode) {
    std::lock_guard<std::mutex> guard(lifecycle_);
    if (state_ == kStopped || !input_) return -1;
    if (mode == FRAME_TYPE_VIDEO && video_index_ >= 0) {
        const double rate = frame_rate_ > 0 ? frame_rate_ : 25.0;
        SeekFrameLocked(long(ms / (1000.0 / rate)));
    } else if (mode == FRAME_TYPE_AUDIO) {
        seek_issued_ = false;
        time_target_ = int64_t(std::max(ms, 0L)) * 1000;  // microseconds
        ++seeks_;
    }
    return 0;
}

int PlayerCore::StartSeek(bool seeking) {
    std::lock_guard<std::mutex> guard(lifecycle_);
    seeking_ = seeking;
    state_at_seek_start_ = int(state_);
    if (output_) output_->set_seeking(seeking);
    return 0;
}

void PlayerCore::SetVolume(int volume) {
    volume_ = volume;
    std::lock_guard<std::mutex> guard(output_lock_);
    if (output_) output_->set_volume(volume);
}

int PlayerCore::GetVolume() {
    std::lock_guard<std::mutex> guard(output_lock_);
    return output_ ? output_->volume() : 0;
}

void PlayerCore::SetSpeed(float speed) {
    if (!(speed > 0)) return;
    speed_ = speed;
    std::lock_guard<std::mutex> guard(output_lock_);
    if (output_) output_->set_speed(speed);
}

float PlayerCore::GetSpeed() {
    std::lock_guard<std::mutex> guard(output_lock_);
    return output_ ? output_->speed() : 0.0f;
}

}  // namespace vezevaruri
