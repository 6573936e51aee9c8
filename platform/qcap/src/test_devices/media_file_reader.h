// Decodes one stream of a media file over and over: after the last frame the
// file starts again from its beginning.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/avutil.h>
}

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace qcap {

class MediaFileReader {
public:
    MediaFileReader() = default;
    MediaFileReader(const MediaFileReader&) = delete;
    MediaFileReader& operator=(const MediaFileReader&) = delete;
    ~MediaFileReader();

    // Opens the file's best stream of `type` and its decoder.
    bool Open(const std::wstring& path, AVMediaType type);

    // The next decoded frame (valid until the next call), or null when the file
    // can no longer be read or holds no decodable frame.
    const AVFrame* Next();

    // Frames per second of the video stream (25 when the file does not say).
    double FrameRate() const { return frame_rate_; }

private:
    bool ReadPacket();
    bool Rewind();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    double frame_rate_ = 25.0;
    long long frames_this_pass_ = 0;
};

}  // namespace qcap
