// MediaCompressor: the recording object behind ICaptureMpeg. Producers on any
// thread queue video frames and append PCM; the encode thread writes them to
// the output file, keeping the audio level with the video by running time.
#pragma once

#include "ICaptureMpeg.h"
#include "WaveProcess.h"
#include "audio_buffer.h"
#include "frame_queue.h"
#include "output_file.h"
#include "output_target.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace compressor {

class MediaCompressor final : public ICaptureMpeg {
public:
    // Frames waiting beyond this are dropped (4 s at 25 frames a second).
    static constexpr size_t kMaxQueuedFrames = 100;

    MediaCompressor();

    HRESULT Init(void* user, int width, int height, bool audio, bool video, int reserved) override;
    void SetParams(int formatIndex, const char* path) override;
    HRESULT SetRingFlag() override;
    HRESULT ResetAudioRing() override;
    HRESULT ClearVideoThrottle() override;
    HRESULT SetAudioProcessing(int on) override;
    HRESULT StartCapture(const char* path, int formatIndex, int width, int height, int lossless, bool video,
                         bool audio, int bitrate, int sampleRate, int reserved1, int reserved2,
                         bool hardwareEncoder) override;
    HRESULT StopCapture() override;
    HRESULT PutVideoFrame(const BYTE* frame, int length, const char* newFile, int newFormat, int newWidth,
                          int newHeight, int flag, bool, bool, int, int, int value1, int value2) override;
    HRESULT PutAudioData(const BYTE* pcm, int length, const char*, int, int, int, int, bool, bool, int, int,
                         int, int) override;
    HRESULT EncodeNext() override;
    HRESULT ReleaseCompressor() override;
    bool IsClosed() override { return closed_; }

    // Where the next output files are written (files on disk unless changed).
    void SetOutputTarget(std::shared_ptr<OutputTarget> target);
    size_t QueuedFrames();
    uint64_t DroppedFrames();

private:
    struct FrameGeometry {
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
    };

    ~MediaCompressor();

    // Under output_lock_.
    void StoreParams(int formatIndex, const char* path);
    HRESULT OpenOutput(void* user, int width, int height, bool audio, bool video, int reserved);
    bool CloseOutput();
    AVPixelFormat InputFormatFor(int formatIndex) const;

    void EncodeThread();
    void SwitchFile(const FileSwitch& next);
    void CatchUpAudio();
    void OnWriteFailure();
    static size_t FrameGeometryBytes(const FrameGeometry& geometry);

    // Output side, under output_lock_ (taken before lock_ when both are held).
    std::mutex output_lock_;
    OutputFile output_;
    std::shared_ptr<OutputTarget> target_;
    std::string path_;
    int format_index_ = 0;
    AVPixelFormat input_format_ = AV_PIX_FMT_YUV420P;
    int frame_rate_ = 25;
    int width_ = 0;
    int height_ = 0;
    int bitrate_ = 0;
    int sample_rate_ = 0;
    int reserved_ = 0;
    void* user_ = nullptr;
    bool audio_enabled_ = true;
    bool video_enabled_ = true;
    std::atomic<bool> lossless_{false};  // read by producers too
    bool hardware_encoder_ = false;
    int16_t audio_delay_ = 0;
    bool initialised_ = false;
    bool video_ready_ = false;
    std::atomic<bool> closed_{true};
    std::atomic<int> audio_frame_samples_{0};
    std::vector<uint8_t> audio_frame_;  // encode thread's copy of one encoder frame

    // Producer side, under lock_.
    std::mutex lock_;
    std::condition_variable wake_;  // frames or audio arrived, room in the queue, or stop
    FrameQueue queue_{kMaxQueuedFrames};
    AudioBuffer audio_;
    FrameGeometry producer_geometry_;  // what the next frame must hold
    bool started_ = false;
    bool running_ = false;
    bool stop_thread_ = false;
    bool audio_arrived_ = false;
    bool throttle_ = false;
    bool failed_ = false;

    std::mutex step_lock_;  // one EncodeNext at a time
    std::thread thread_;

    std::mutex processing_lock_;
    std::atomic<bool> processing_{true};
    CWaveProcess processor_;
    std::vector<uint8_t> processed_;  // processor output, one encoder frame at most
};

}  // namespace compressor
