/*
 * Plays decoded sound and pictures on two threads, each fed by its own queue. SDL's audio thread
 * enters FillAudio, which copies blocks into the device's buffer and so advances the audio clock.
 * The refresh thread repeats ShowOneFrame, which takes a picture, sets its time against that clock
 * and leaves a delay for the loop to wait out. audio_lock_ covers the current block and the audio
 * clock, clock_lock_ the video clock and the delay; pausing and quitting are atomic flags that
 * both threads poll.
 */
#include "playback_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "pixel_formats.h"

namespace vezevaruri {

namespace {

// 256 stereo samples, about 5.8 ms, so newly queued sound is picked up soon after a gap.
constexpr int kSilenceBlockBytes = 1024;
constexpr double kBytesPerSecond = 176400.0;  // 44,100 Hz, 16-bit, stereo
constexpr Uint32 kRefreshEndedEvent = 0x8002;

}  // namespace

PlaybackOutput::PlaybackOutput(HWND target, FRAME_DATA_CALLBACK callback, int id, void* user)
    : target_(target), callback_(callback), id_(id), user_(user) {}

PlaybackOutput::~PlaybackOutput() { Close(); }

void PlaybackOutput::SetUpAudio(bool muted, int volume) {
    volume_ = volume;
    // Set before the device opens, because the audio thread reads it once the device runs.
    audio_enabled_ = !muted;
    SDL_AudioSpec wanted = {};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &PlaybackOutput::AudioCallback;
    wanted.userdata = this;
    // Without an "obtained" format SDL converts to whatever the device plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ > 0) {
        audio_opened_ = true;
        // The device runs from now on; pausing is the output's own flag (below).
        SDL_PauseAudioDevice(device_, 0);
    } else {
        device_ = 0;
        std::fprintf(stderr, "Couldn't open audio device\n");
    }
}

void PlaybackOutput::SetUpVideo(int videoFmt, int width, int height, std::shared_ptr<FrameDelivery> delivery,
                                double timeBase, double frameDuration, int rectWidth,
                                int rectHeight) {
    format_ = videoFmt;
    width_ = width;
    height_ = height;
    delivery_ = std::move(delivery);
    time_base_ = timeBase;
    frame_duration_ = frameDuration;
    rect_width_ = rectWidth;
    rect_height_ = rectHeight;
    seeking_ = false;
    video_created_ = true;
    // Started last: the loop reads the fields stored above from its own thread without a lock.
    refresh_ = std::thread(&PlaybackOutput::RefreshLoop, this);
}

void SDLCALL PlaybackOutput::AudioCallback(void* self, Uint8* stream, int len) {
    static_cast<PlaybackOutput*>(self)->FillAudio(stream, len);
}

void PlaybackOutput::FillAudio(Uint8* stream, int len) {
    std::memset(stream, 0, size_t(len));
    if (quitting_ || paused_) return;  // silence, and the queued sound waits
    std::lock_guard<std::mutex> guard(audio_lock_);
    while (len > 0) {
        if (read_position_ >= block_size_) {
            AVFrame* block = audio_queue_.Get();
            // A block taken at a speed below 1.0 is freed unheard, and silence takes its place.
            const bool play = block && speed_ >= 1.0f;
            if (play) {
                // Audio timestamps count samples, so pts 88200 puts the clock at 2.0 s;
                // read_position_ then adds the part already played.
                if (block->pts != AV_NOPTS_VALUE) audio_clock_base_ = block->pts / 44100.0;
                // Four bytes for each 16-bit stereo pair: 1024 samples make 4096 bytes.
                block_size_ = block->nb_samples * 4;
                if (block_.size() < size_t(block_size_)) block_.resize(block_size_);
                std::memcpy(block_.data(), block->data[0], size_t(block_size_));
            } else {
                // The size test keeps a run of silence blocks from repeating the message.
                if (!block && audio_queue_.Count() == 0 && block_size_ != kSilenceBlockBytes)
                    std::fprintf(stderr, "Get queue packet error\n");
                block_size_ = kSilenceBlockBytes;
                if (block_.size() < size_t(block_size_)) block_.resize(block_size_);
                std::memset(block_.data(), 0, size_t(block_size_));
            }
            av_frame_free(&block);
            read_position_ = 0;
            block_is_sound_ = play;
        }
        // A part ends where the block or the device's buffer does, so one call may span several
        // blocks: 4096 bytes of silence take four passes.
        const int n = std::min(len, block_size_ - read_position_);
        Uint8* part = block_.data() + read_position_;
        // The rest of a block begun in an earlier call is sound too: a silence
        // block shorter than the device's buffer shifts where blocks begin.
        if (video_created_ && callback_ && block_is_sound_) callback_(id_, FRAME_TYPE_AUDIO, part, n, user_);
        // The frame callback has already had the samples unscaled. The volume is read once because
        // another thread may change it between the tests.
        const int volume = volume_;
        if (audio_enabled_ && volume > 0) {
            if (volume != 100) {
                int16_t* samples = reinterpret_cast<int16_t*>(part);
                const double gain = volume * 0.01;
                // Scaled in place, once for each part, as read_position_ then moves past it: at
                // volume 50 a sample of 1001 becomes 500.
                for (int i = 0; i < n / 2; ++i) samples[i] = int16_t(int(samples[i] * gain));
            }
            std::memcpy(stream, part, size_t(n));
        }
        read_position_ += n;
        stream += n;
        len -= n;
    }
}

void PlaybackOutput::RefreshLoop() {
    using Clock = std::chrono::steady_clock;
    if (target_) OpenDisplay();
    // Frames are due on a schedule rather than after a fixed sleep, so sleeps
    // that run long and the time spent handing frames over even out.
    Clock::time_point due;
    bool scheduled = false;
    while (!quitting_) {
        while (!quitting_ && paused_) {
            // Dropping the schedule keeps the time spent paused from counting as lateness.
            scheduled = false;
            if (deliver_next == 1) ShowOneFrame();
            SDL_Delay(seeking_ ? 1 : 20);
        }
        if (quitting_) break;
        // Taken before the picture is handed over, so the time the callback uses comes out of the
        // wait.
        const Clock::time_point shownAt = Clock::now();
        if (!ShowOneFrame()) {
            SDL_Delay(2);  // nothing queued yet: wait for the decoder instead of spinning
            continue;
        }
        if (seeking_ || reset_) {
            scheduled = false;
            reset_ = false;
            // While seeking, pictures go out unpaced, as fast as they are queued.
            if (seeking_) continue;
        }
        int wait = 0;
        {
            std::lock_guard<std::mutex> guard(clock_lock_);
            delay_ms_ = PacedWaitMs(delay_ms_, speed_);
            wait = std::max(delay_ms_, 0);
        }
        if (!scheduled) due = shownAt;
        scheduled = true;
        // Added to the previous due time, not to now: with waits of 40 ms, a frame due at 40 but
        // shown at 43 still leaves the next due at 80.
        due += std::chrono::milliseconds(wait);
        const Clock::time_point now = Clock::now();
        if (due < now - std::chrono::milliseconds(200)) due = now;  // far behind: start afresh
        if (due > now) std::this_thread::sleep_until(due);
    }
    CloseDisplay();
    SDL_Event ended = {};
    ended.type = kRefreshEndedEvent;
    SDL_PushEvent(&ended);
}

bool PlaybackOutput::ShowOneFrame() {
    if (quitting_ || video_queue_.Count() < 1) return false;
    AVFrame* picture = video_queue_.Get();
    if (!picture) {
        std::fprintf(stderr, "Get video packet error\n");
        return false;
    }
    // The two locks are taken one after the other, never nested, here as in Reset. With a base of
    // 2.0 s and 88200 bytes read, the clock stands at 2.5 s.
    double audioClock = 0;
    {
        std::lock_guard<std::mutex> guard(audio_lock_);
        audioClock = audio_clock_base_ + read_position_ / kBytesPerSecond;
    }
    {
        std::lock_guard<std::mutex> guard(clock_lock_);
        const bool hasTimestamp = picture->pts != AV_NOPTS_VALUE;
        const double current = clock_.Synchronise(hasTimestamp, hasTimestamp ? picture->pts * time_base_ : 0,
                                                  frame_duration_, picture->repeat_pict);
        const double delay = clock_.Delay(current, audio_opened_, audioClock, speed_ == 1.0f);
        // Rounds to the nearest millisecond: 0.0336 s gives 34.
        delay_ms_ = int(delay * 1000 + 0.5);
    }
    // Runs with neither lock held, so a slow callback does not hold up FillAudio or Reset.
    if (callback_ && delivery_) delivery_->Deliver(picture, nullptr, nullptr, callback_, id_, user_);
    if (renderer_) Display(picture);
    av_frame_free(&picture);
    return true;
}

void PlaybackOutput::OpenDisplay() {
    // Format 0 is already YUV420P, which the texture takes directly; other formats need a scaler
    // and a picture to convert into.
    if (format_ != 0) {
        display_picture_ = av_frame_alloc();
        display_picture_->format = AV_PIX_FMT_YUV420P;
        display_picture_->width = width_;
        display_picture_->height = height_;
        if (av_frame_get_buffer(display_picture_, 0) < 0) av_frame_free(&display_picture_);
        display_scaler_ = sws_getContext(width_, height_, PixelFormatOf(format_), width_, height_,
                                         AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    }
    window_ = SDL_CreateWindowFrom(target_);
    if (!window_) {
        std::fprintf(stderr, "Couldn't Create Window\n");
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING,
                                     width_, height_);
    // Also covers a missing renderer. Clearing renderer_ makes ShowOneFrame skip the display,
    // while the callback still gets its pictures.
    if (!texture_) CloseDisplay();
}

void PlaybackOutput::Display(const AVFrame* picture) {
    const AVFrame* shown = picture;
    if (format_ != 0) {
        if (!display_scaler_ || !display_picture_) return;
        sws_scale(display_scaler_, picture->data, picture->linesize, 0, height_,
                  display_picture_->data, display_picture_->linesize);
        shown = display_picture_;
    }
    SDL_UpdateYUVTexture(texture_, nullptr, shown->data[0], shown->linesize[0], shown->data[1],
                         shown->linesize[1], shown->data[2], shown->linesize[2]);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// Copes with a half-opened display and with a second call, which happens when opening failed and
// the loop later ends. The texture goes before the renderer that made it, and the renderer before
// its window.
void PlaybackOutput::CloseDisplay() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    av_frame_free(&display_picture_);
    sws_freeContext(display_scaler_);
    display_scaler_ = nullptr;
}

void PlaybackOutput::Reset(double t) {
    if (audio_opened_) audio_queue_.Clear();
    if (video_created_) video_queue_.Clear();
    {
        std::lock_guard<std::mutex> guard(audio_lock_);
        audio_clock_base_ = t;
        // Position and size both zero make the next FillAudio fetch a new block instead of playing
        // the rest of the old one.
        read_position_ = 0;
        block_size_ = 0;
    }
    std::lock_guard<std::mutex> guard(clock_lock_);
    clock_.Reset(t);
    reset_ = true;
}

// SDL's own pause waits for the device's lock, which its thread holds while a
// frame callback runs: a callback that calls the player must not meet a pause
// that waits for it.
void PlaybackOutput::Pause() { paused_ = 1; }

void PlaybackOutput::Resume() { paused_ = 0; }

void PlaybackOutput::Close() {
    // The flag comes first, or the join would wait on a loop that never ends. Each queue is
    // emptied once the thread reading it is gone. Must not be called on the refresh thread, which
    // cannot join itself; a repeated call finds nothing left to end.
    quitting_ = 1;
    if (refresh_.joinable()) refresh_.join();
    video_queue_.Clear();
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the audio thread
    device_ = 0;
    audio_opened_ = false;
    audio_queue_.Clear();
}

}  // namespace vezevaruri
