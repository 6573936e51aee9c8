/*
 * Feeds one compressed picture at a time to FFmpeg's MJPEG decoder, which is opened on first use,
 * and returns a frame that the object owns and reuses.
 */
#include "mjpeg_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <climits>
#include <cstring>

namespace qcap {

MjpegDecoder::~MjpegDecoder() {
    avcodec_free_context(&codec_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
}

bool MjpegDecoder::Open() {
    if (codec_) return true;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!codec) return false;
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_ || avcodec_open2(codec_, codec, nullptr) < 0) {
        avcodec_free_context(&codec_);
        return false;
    }
    return true;
}

const AVFrame* MjpegDecoder::Decode(const uint8_t* data, size_t bytes) {
    // The limit keeps the size plus padding within the int that av_new_packet works with.
    if (!data || bytes == 0 || bytes > INT_MAX / 2 || !Open()) return nullptr;
    // The decoder reads a little past the end: give it a padded copy.
    if (av_new_packet(packet_, static_cast<int>(bytes)) < 0) return nullptr;
    std::memcpy(packet_->data, data, bytes);
    const int sent = avcodec_send_packet(codec_, packet_);
    // Releases the padded copy before the result is checked, so a refused picture does not keep
    // it.
    av_packet_unref(packet_);
    if (sent < 0) return nullptr;
    av_frame_unref(frame_);
    return avcodec_receive_frame(codec_, frame_) >= 0 ? frame_ : nullptr;
}

}  // namespace qcap
