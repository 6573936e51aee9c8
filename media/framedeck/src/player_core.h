// The player behind one DEruzir: the open source, its decoders and converters,
// the playlist thread that pumps decoding, and the playback output.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
}

#include "audio_carry.h"
#include "audio_converter.h"
#include "frame_delivery.h"
#include "framedeck/DEruzir.h"
#include "hw_decoding.h"
#include "playback_output.h"

struct SwsContext;

namespace vezevaruri {

enum PlayerState { kRunning = 0, kStopped = 1, kPaused = 2 };

struct StartRequest {
    int id = 0;
    std::string path;
    bool play = false;
    HWND target = nullptr;
    const RECT* rect = nullptr;
    int audio_device = -1;
    long start_frame = -1;
    long end_frame = -1;
    int out_width = 0;
    int out_height = 0;
    int format = 0;
    bool force = false;
};

class PlayerCore {
public:
    PlayerCore();
    ~PlayerCore();
    PlayerCore(const PlayerCore&) = delete;
    PlayerCore& operator=(const PlayerCore&) = delete;

    // Shared by the DEruzir objects assigned from each other.
    void AddRef() { ++refs_; }
    bool Release() { return --refs_ == 0; }

    int RegisterCallbacks(NEXT_MEDIA_CALLBACK next, FRAME_DATA_CALLBACK frame, void* user);
    int RegisterDropCallback(DROP_FRAME_CALLBACK drop, void* user);

    int Start(const StartRequest& request);
    int StopEditor();
    void Stop() { StopEditor(); }
    int Pause();
    int Resume();
    int SeekFrame(long frame);
    int SeekTime(long ms, FRAME_TYPE mode);
    int StartSeek(bool seeking);

    void SetVolume(int volume);
    int GetVolume();
    void SetSpeed(float speed);
    float GetSpeed();
    long FramePosition() const { return frame_position_; }

    int PullFrame(FRAME_TYPE type, BYTE* buffer, long& length);
    FRAME_TYPE PullAnyFrame(BYTE* buffer, long& length);

    int id() const { return id_; }
    bool play() const { return play_; }
    HWND target() const { return target_; }
    RECT* target_rect() { return &rect_; }
    int out_width() const { return out_width_; }
    int out_height() const { return out_height_; }
    int audio_device() const { return audio_device_; }

private:
    // What one decode pass hands back.
    struct PassIo {
        FRAME_TYPE* kind;
        BYTE* buffer;
        bool audioPull;  // the buffer is for sound: no picture goes into it
        long wanted;  // bytes an audio request still wants in total
        long copied;  // bytes of audio copied into the buffer
        FRAME_DATA_CALLBACK callback;
        bool produced = false;
        int result = 0;  // -1 once the end frame was passed
        unsigned seeks = 0;  // the seek count the pass began with
    };

    // Opening (player_start.cpp). Both run under lifecycle_. With `preview`
    // the first picture is decoded into *preview for the caller to deliver
    // once the lock is let go (its callback may call the player's members).
    int StartLocked(const StartRequest& request, AVFrame** preview);
    int OpenDecoders();
    AVFrame* DecodePreviewFrame();
    // Releases everything of the open source; the player is then stopped. The
    // output comes back still open: the caller lets it go after releasing
    // lifecycle_, because closing it joins the threads that run callbacks.
    std::unique_ptr<PlaybackOutput> TeardownLocked();

    // Control (player_control.cpp).
    int PauseInternal(bool releaseDecoder);
    // The decoder lock, with its owner kept so that a callback run by a
    // decode pass can seek without waiting for the lock its own thread holds.
    void AcquireDecoder();
    void ReleaseDecoder();
    bool DecoderHeldHere() const { return decoder_owner_ == GetCurrentThreadId(); }
    int ResumeInternal();
    int SeekFrameLocked(long frame);
    int64_t FrameToTimestamp(long frame) const;
    int64_t LastFrameTimestamp() const;
    void JoinPlaylist();

    // Decoding (decode_step.cpp).
    int DecodeStep(FRAME_TYPE& kind, BYTE* buffer, long& length, FRAME_DATA_CALLBACK callback);
    bool Idle(FRAME_DATA_CALLBACK callback, const BYTE* buffer) const;
    void IssuePendingSeek();
    int DecodePass(FRAME_TYPE request, PassIo& io);
    bool ReceiveVideo(PassIo& io);
    bool ReceiveAudio(PassIo& io);
    bool Stale(const PassIo& io) const;
    void HandleVideoFrame(AVFrame* decoded, PassIo& io);
    void HandleAudioBlock(AVFrame* decoded, PassIo& io);
    // The decoded picture converted to the output size and format (caller frees it).
    AVFrame* ConvertPicture(AVFrame* decoded);

    // Playlist thread (playlist_thread.cpp).
    void StartPlaylistThread();
    void PlaylistLoop();
    bool Restart(const std::string& path, long startFrame, long endFrame);

    std::atomic<int> refs_{1};

    // Serialises opening and releasing a source between the caller's thread
    // and the playlist thread's restarts; never held while joining a thread.
    std::mutex lifecycle_;
    // Auto-reset event: one decode pass, seek update or teardown at a time.
    // Pause signals it so a seek can reach a pass that waits for queue space.
    HANDLE decoder_lock_;
    std::atomic<DWORD> decoder_owner_{0};
    // Seeks waiting for the decoder lock: a pass waiting for room in a full
    // queue gives its frame up for them (the output may be the seeker's thread).
    std::atomic<int> seeks_waiting_{0};
    // Counts stop_editor calls, so a restart half done sees a stop that came in between.
    std::atomic<unsigned> stops_{0};
    // Guards the output pointer for the volume and speed members, which frame
    // callbacks may call at any time; held for nothing that waits.
    std::mutex output_lock_;

    // Registration.
    NEXT_MEDIA_CALLBACK next_ = nullptr;
    FRAME_DATA_CALLBACK decode_callback_ = nullptr;  // handed to the playlist's decode steps
    FRAME_DATA_CALLBACK frame_callback_ = nullptr;   // preview, output, audio-only sound
    void* user_ = nullptr;
    DROP_FRAME_CALLBACK drop_ = nullptr;
    void* drop_user_ = nullptr;
    std::atomic<int> last_drop_{0};

    // States.
    std::atomic<int> state_{kStopped};
    std::atomic<int> wanted_{kStopped};
    std::atomic<int> state_at_seek_start_{kRunning};
    std::atomic<bool> switching_{false};
    std::atomic<bool> seeking_{false};
    std::atomic<int> seek_pending_paused_{-1};

    // The open source.
    StartRequest request_;
    int id_ = 0;
    std::string path_;
    bool play_ = false;
    HWND target_ = nullptr;
    RECT rect_ = {};
    int out_width_ = 0;
    int out_height_ = 0;
    int format_ = 0;
    int audio_device_ = -1;
    bool still_picture_ = false;
    bool audio_only_ = false;
    bool network_ = false;

    AVFormatContext* input_ = nullptr;
    int video_index_ = -1;
    int audio_index_ = -1;
    AVCodecContext* video_decoder_ = nullptr;
    AVCodecContext* audio_decoder_ = nullptr;
    std::unique_ptr<HwDecoding> hw_;
    bool video_drained_ = false;
    bool audio_drained_ = false;
    AVPacket* packet_ = nullptr;
    AVFrame* decoded_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVBufferPool* picture_pool_ = nullptr;
    int picture_bytes_ = 0;
    // One per source: the output of a source being let go may still deliver
    // through its own while the next source configures a new one.
    std::shared_ptr<FrameDelivery> delivery_;
    AudioConverter converter_;
    AudioCarry carry_;
    std::unique_ptr<PlaybackOutput> output_;

    int duration_ms_ = 0;
    int total_frames_ = 0;
    float frame_rate_ = 0;
    std::atomic<int64_t> first_timestamp_{-1};
    bool has_first_timestamp_ = false;
    int64_t end_timestamp_ = -1;
    int64_t seek_offset_ = 0;
    std::atomic<int64_t> frame_target_{-1};
    std::atomic<int64_t> time_target_{-1};
    std::atomic<bool> seek_issued_{false};
    // Counts seeks, so a frame decoded before one is not queued after it.
    std::atomic<unsigned> seeks_{0};
    std::atomic<long> frame_position_{-1};

    std::atomic<int> volume_{100};
    std::atomic<float> speed_{1.0f};

    std::thread playlist_;
    std::atomic<bool> playlist_running_{false};
};

}  // namespace vezevaruri
