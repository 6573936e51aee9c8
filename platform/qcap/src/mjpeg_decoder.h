// Decodes the motion-JPEG pictures that cameras send.
#pragma once

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace qcap {

class MjpegDecoder {
public:
    MjpegDecoder() = default;
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;
    ~MjpegDecoder();

    // The decoded picture (valid until the next call), or null for a damaged one.
    const AVFrame* Decode(const uint8_t* data, size_t bytes);

private:
    bool Open();

    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace qcap
