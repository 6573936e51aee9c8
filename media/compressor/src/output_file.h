// One output file: container, video and audio tracks, packet writing and
// finalisation.
#pragma once

#include "audio_track.h"
#include "frame_queue.h"
#include "output_target.h"
#include "video_track.h"

#include <cstdint>
#include <string>

namespace compressor {

struct OutputSettings {
    int format_index = 0;
    std::string path;  // ANSI code page; empty: the format's default name
    int width = 0;
    int height = 0;
    bool audio = true;
    bool video = true;
    int bitrate = 0;  // 0: width x height x 3 bits a second
    int sample_rate = 0;  // 0: 44,100
    bool lossless = false;
    bool hardware_encoder = false;
    AVPixelFormat input_format = AV_PIX_FMT_YUV420P;
    int16_t audio_delay = 0;  // audio timestamps move by this x 3,600 ticks
};

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Creates the file, opens both encoders and writes the header. False with
    // the reason, and nothing left open, when any of it fails.
    bool Open(const OutputSettings& settings, OutputTarget& target, std::string* error);
    bool IsOpen() const { return context_ != nullptr; }

    bool HasVideo() const { return video_.Encoder() != nullptr; }
    bool HasAudio() const { return audio_.Encoder() != nullptr; }
    double VideoTimeMs() const { return video_.TimeMs(); }
    double AudioTimeMs() const { return audio_.TimeMs(); }
    int AudioFrameSamples() const { return audio_frame_samples_; }
    int VideoFrameBytes() const { return video_.FrameBytes(); }

    // Encode and write; false once the file cannot be written (see Error()).
    // A frame that cannot be encoded is skipped.
    bool WriteVideo(const QueuedFrame& frame);
    bool WriteAudio(const uint8_t* pcm);

    // Drains both encoders, writes the trailer and closes the file. False when
    // the file could not be written completely.
    bool Finalise(std::string* error);

    bool Failed() const { return !write_error_.empty(); }
    const std::string& Error() const { return write_error_; }

private:
    // Takes every packet the encoder has ready and writes it.
    bool Drain(AVCodecContext* encoder, AVStream* stream, int64_t shift);
    bool CheckWritten(int result);
    void Discard();  // frees everything without writing more

    AVFormatContext* context_ = nullptr;
    OutputTarget* target_ = nullptr;
    VideoTrack video_;
    AudioTrack audio_;
    AVPacket* packet_ = nullptr;
    void* write_event_ = nullptr;  // "MediaWriteMutex"
    int64_t audio_shift_ = 0;
    int audio_frame_samples_ = 0;
    std::string write_error_;
};

}  // namespace compressor
