// The real-time output of a playing source: plays its sound on SDL's default
// audio device, paces its pictures against the audio clock on a refresh
// thread that hands each one to the frame callback, and shows them in a
// target window when one was given.
#pragma once

#include <SDL.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "frame_delivery.h"
#include "frame_queue.h"
#include "video_clock.h"

struct SwsContext;

namespace vezevaruri {

class PlaybackOutput {
public:
    PlaybackOutput(HWND target, FRAME_DATA_CALLBACK callback, int id, void* user);
    ~PlaybackOutput();  // Close() first
    PlaybackOutput(const PlaybackOutput&) = delete;
    PlaybackOutput& operator=(const PlaybackOutput&) = delete;

    // Audio side: muted plays silence but still consumes the queued blocks.
    void SetUpAudio(bool muted, int volume);
    // Video side: the pictures handed in are `videoFmt` at width x height;
    // `frameDuration` is one frame's length in seconds (for the video clock).
    void SetUpVideo(int videoFmt, int width, int height, std::shared_ptr<FrameDelivery> delivery,
                    double timeBase, double frameDuration, int rectWidth, int rectHeight);

    bool audio_opened() const { return audio_opened_; }
    bool has_video() const { return video_created_; }
    bool quitting() const { return quitting_ != 0; }
    FrameQueue& audio_queue() { return audio_queue_; }
    FrameQueue& video_queue() { return video_queue_; }

    void QueueAudio(const AVFrame* block) { audio_queue_.Put(block); }
    void QueueVideo(const AVFrame* picture) { video_queue_.Put(picture); }

    // Empties both queues and sets every clock to t seconds (after a seek).
    void Reset(double t);
    void Pause();
    void Resume();

    // From now on the output's threads and waits end as soon as they can.
    void MarkQuitting() { quitting_ = 1; }
    // Marks the output quitting, ends the refresh thread and closes the device;
    // no callback runs after it returns.
    void Close();

    void set_volume(int volume) { volume_ = volume; }
    int volume() const { return volume_; }
    void set_speed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }
    void set_seeking(bool seeking) { seeking_ = seeking; }
    // 1: a seek while paused awaits its frame, which the decode step delivers.
    std::atomic<int> deliver_next{-1};

    // Fills the device's buffer from the queued blocks (silence where none
    // is queued) and hands the sound to the frame callback; the device calls
    // it in its own rhythm.
    void FillAudio(Uint8* stream, int len);

private:
    static void SDLCALL AudioCallback(void* self, Uint8* stream, int len);
    void RefreshLoop();
    // True when a picture was taken from the queue and shown.
    bool ShowOneFrame();
    void OpenDisplay();
    void Display(const AVFrame* picture);
    void CloseDisplay();

    const HWND target_;
    const FRAME_DATA_CALLBACK callback_;
    const int id_;
    void* const user_;

    std::atomic<int> quitting_{0};
    std::atomic<int> paused_{0};
    std::atomic<int> volume_{100};
    std::atomic<float> speed_{1.0f};
    std::atomic<bool> seeking_{false};

    // Audio.
    FrameQueue audio_queue_;
    std::mutex audio_lock_;  // the block being played and the audio clock
    std::vector<Uint8> block_;
    int block_size_ = 0;
    int read_position_ = 0;
    bool block_is_sound_ = false;  // block_ came from the queue, not silence
    double audio_clock_base_ = 0;
    SDL_AudioDeviceID device_ = 0;
    bool audio_opened_ = false;
    bool audio_enabled_ = true;

    // Video.
    FrameQueue video_queue_;
    bool video_created_ = false;
    std::shared_ptr<FrameDelivery> delivery_;
    int format_ = 0;
    int width_ = 0;
    int height_ = 0;
    int rect_width_ = 0;
    int rect_height_ = 0;
    double time_base_ = 0;
    double frame_duration_ = 0;
    std::mutex clock_lock_;
    VideoClock clock_;
    int delay_ms_ = 40;
    std::atomic<bool> reset_{false};  // the clocks were set anew: pace from now
    std::thread refresh_;

    // Display in the target window (created and used on the refresh thread).
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    AVFrame* display_picture_ = nullptr;
    SwsContext* display_scaler_ = nullptr;
};

}  // namespace vezevaruri
