// The audio stream of an output file: its encoder and the resampler that turns
// the 16-bit stereo input into the encoder's sample format.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace compressor {

struct AudioTrackSettings {
    AVCodecID codec = AV_CODEC_ID_NONE;
    AVSampleFormat sample_format = AV_SAMPLE_FMT_S16;
    int bitrate = 128000;
    int sample_rate = 44100;
    int frame_samples = 1024;  // what the format feeds per encoder frame
    bool global_header = false;
};

class AudioTrack {
public:
    AudioTrack() = default;
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;
    ~AudioTrack() { Close(); }

    bool Open(AVFormatContext* file, const AudioTrackSettings& settings, std::string* error);
    void Close();

    // Converts one encoder frame of 16-bit stereo (FrameSamples() x 4 bytes)
    // and sends it; an FFmpeg error code.
    int Send(const uint8_t* pcm);
    int SendEnd() { return avcodec_send_frame(encoder_, nullptr); }

    AVCodecContext* Encoder() const { return encoder_; }
    AVStream* Stream() const { return stream_; }
    // Sample frames per encoder frame: the encoder's own frame size when it
    // has a fixed one, else the format's.
    int FrameSamples() const { return frame_samples_; }
    double TimeMs() const;

private:
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int frame_samples_ = 0;
    int64_t samples_ = 0;  // sample frames sent so far
};

}  // namespace compressor
