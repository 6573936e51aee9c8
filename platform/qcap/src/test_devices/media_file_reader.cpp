/*
 * Opens one stream of a media file with FFmpeg and hands out its decoded frames one at a time in
 * an endless loop. Open must succeed before Next can deliver: it sets up the demuxer, the decoder
 * and the reused packet and frame. Next asks the decoder first, has ReadPacket feed it when it
 * runs dry, and has Rewind seek back once it is fully drained.
 */
#include "media_file_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <windows.h>

namespace qcap {

namespace {

std::string Utf8(const std::wstring& text) {
    // A length of -1 makes the count include the terminating zero, which the resize below cuts off
    // again: "abc" gives size 4 and a result of 3 characters.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

}  // namespace

MediaFileReader::~MediaFileReader() {
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
}

bool MediaFileReader::Open(const std::wstring& path, AVMediaType type) {
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_ || path.empty()) return false;
    // FFmpeg takes UTF-8 file names on Windows.
    if (avformat_open_input(&format_, Utf8(path).c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, type, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return false;
    AVStream* stream = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0 ||
        avcodec_open2(codec_, decoder, nullptr) < 0)
        return false;
    if (type == AVMEDIA_TYPE_VIDEO) {
        const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
        if (rate.num > 0 && rate.den > 0) {
            const double fps = av_q2d(rate);
            // A rate outside 1 to 240, such as 1000, leaves the default of 25 in place.
            if (fps >= 1.0 && fps <= 240.0) frame_rate_ = fps;
        }
    }
    return true;
}

const AVFrame* MediaFileReader::Next() {
    if (!codec_) return nullptr;
    for (;;) {
        av_frame_unref(frame_);
        const int rc = avcodec_receive_frame(codec_, frame_);
        if (rc >= 0) {
            ++frames_this_pass_;
            return frame_;
        }
        if (rc == AVERROR_EOF) {
            // A pass without a single frame would loop forever.
            if (frames_this_pass_ == 0 || !Rewind()) return nullptr;
            continue;
        }
        // EAGAIN means the decoder wants more input, the one case worth reading on for; other
        // errors end the playback.
        if (rc != AVERROR(EAGAIN) || !ReadPacket()) return nullptr;
    }
}

bool MediaFileReader::ReadPacket() {
    for (;;) {
        const int rc = av_read_frame(format_, packet_);
        if (rc == AVERROR_EOF) {
            // A null packet starts draining: the decoder gives up the frames it still holds, then
            // reports AVERROR_EOF, on which Next rewinds.
            return avcodec_send_packet(codec_, nullptr) >= 0;
        }
        if (rc < 0) return false;
        const bool ours = packet_->stream_index == stream_;
        // A damaged packet is skipped; the decoder resynchronises on the next one.
        const int sent = ours ? avcodec_send_packet(codec_, packet_) : 0;
        av_packet_unref(packet_);
        if (ours && sent >= 0) return true;
    }
}

bool MediaFileReader::Rewind() {
    AVStream* stream = format_->streams[stream_];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (av_seek_frame(format_, stream_, start, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format_, -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
        return false;
    // A drained decoder takes no new packets until it is flushed.
    avcodec_flush_buffers(codec_);
    frames_this_pass_ = 0;
    return true;
}

}  // namespace qcap
