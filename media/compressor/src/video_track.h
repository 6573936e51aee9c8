// The video stream of an output file and its encoder.
#pragma once

#include "frame_queue.h"

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace compressor {

struct VideoTrackSettings {
    AVCodecID codec = AV_CODEC_ID_NONE;  // the encoder's codec when no hardware encoder is tried
    int width = 0;
    int height = 0;
    int64_t bitrate = 0;
    int frame_rate = 25;
    bool h264_limits = false;   // fixed-quantiser flag, quantiser 30-42, Main profile
    bool lossless = false;      // FFV1 with 24 slices, level 3
    bool try_hardware = false;  // hardware H.264/HEVC encoders first
    bool global_header = false;
    AVPixelFormat input_format = AV_PIX_FMT_YUV420P;
};

class VideoTrack {
public:
    VideoTrack() = default;
    VideoTrack(const VideoTrack&) = delete;
    VideoTrack& operator=(const VideoTrack&) = delete;
    ~VideoTrack() { Close(); }

    // Adds the stream to `file` and opens its encoder; false with the reason.
    bool Open(AVFormatContext* file, const VideoTrackSettings& settings, std::string* error);
    void Close();

    // Sends the frame to the encoder with the next timestamp (after the
    // frames dropped before it); an FFmpeg error code.
    int Send(const QueuedFrame& frame);
    int SendEnd() { return avcodec_send_frame(encoder_, nullptr); }

    AVCodecContext* Encoder() const { return encoder_; }
    AVStream* Stream() const { return stream_; }
    // Running time of the frames sent so far, dropped frames included.
    double TimeMs() const;

    // Bytes of one input frame.
    int FrameBytes() const;

private:
    bool OpenEncoder(const AVCodec* codec, const VideoTrackSettings& settings, bool threads_option,
                     std::string* error);

    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* picture_ = nullptr;  // conversion target when the input format differs
    AVPixelFormat input_format_ = AV_PIX_FMT_YUV420P;
    int64_t next_pts_ = 0;
};

}  // namespace compressor
