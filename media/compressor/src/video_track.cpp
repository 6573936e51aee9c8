/*
 * Encodes queued pictures and numbers them on a timeline of one tick per frame. Open chooses an
 * encoder, adds its stream and, if the input's pixel format differs from the encoder's, allocates
 * picture_ as the conversion target. Send either converts into picture_ or lends the queued buffer
 * to the encoder, and advances next_pts_, from which TimeMs derives the running time. Finished
 * packets are not fetched here: the owner takes them through Encoder().
 */
#include "video_track.h"

#include "encoder_stream.h"
#include "ffmpeg_text.h"
#include "frame_converter.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace compressor {

namespace {

// Tried in this order; the second produces HEVC, so a hardware-encoded file is not necessarily
// H.264.
const char* const kHardwareEncoders[] = {"h264_nvenc", "hevc_amf", "h264_qsv"};

// Has to run before avcodec_open2, which reads these fields.
void Configure(AVCodecContext* c, const VideoTrackSettings& s) {
    c->bit_rate = s.bitrate;
    c->rc_max_rate = s.bitrate;
    // Target, maximum and minimum are equal, which asks for a constant rate.
    c->rc_min_rate = s.bitrate;
    c->width = s.width;
    c->height = s.height;
    c->qcompress = 0.5f;
    c->time_base = AVRational{1, s.frame_rate};
    c->framerate = AVRational{s.frame_rate, 1};
    c->gop_size = 25;
    // Without B-frames, packets leave the encoder in the order in which the pictures went in.
    c->max_b_frames = 0;
    c->thread_count = 0;  // automatic
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    if (s.h264_limits) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->qmin = 30;
        c->qmax = 42;
        c->profile = FF_PROFILE_H264_MAIN;
    }
    if (s.lossless) {
        c->slices = 24;
        c->level = 3;
    }
    if (c->codec_id == AV_CODEC_ID_MPEG1VIDEO) c->mb_decision = FF_MB_DECISION_RD;
    // WMV8's rate control refuses a maximum rate without a buffer size (FFmpeg
    // picks one itself only for the MPEG family): give it one second.
    if (c->codec_id == AV_CODEC_ID_WMV2) c->rc_buffer_size = static_cast<int>(std::min<int64_t>(s.bitrate, INT_MAX));
    if (s.global_header) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The results are ignored: an encoder whose options lack one of these names goes on without
    // it.
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
}

}  // namespace

bool VideoTrack::OpenEncoder(const AVCodec* codec, const VideoTrackSettings& settings, bool threads_option,
                             std::string* error) {
    encoder_ = avcodec_alloc_context3(codec);
    if (!encoder_) {
        *error = "cannot allocate the video encoder";
        return false;
    }
    Configure(encoder_, settings);
    AVDictionary* options = nullptr;
    if (threads_option) av_dict_set(&options, "threads", "auto", 0);
    const int result = avcodec_open2(encoder_, codec, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (result < 0) {
        *error = std::string("cannot open the video encoder ") + codec->name + ": " + FfmpegError(result);
        // Also resets encoder_ to null, so the next candidate starts afresh and Encoder() reports
        // no track.
        avcodec_free_context(&encoder_);
        return false;
    }
    return true;
}

bool VideoTrack::Open(AVFormatContext* file, const VideoTrackSettings& settings, std::string* error) {
    Close();
    input_format_ = settings.input_format;
    bool opened = false;
    if (settings.try_hardware) {
        for (const char* name : kHardwareEncoders) {
            const AVCodec* codec = avcodec_find_encoder_by_name(name);
            // A hardware encoder that will not open is no error yet, because the software encoder
            // follows.
            std::string ignored;
            if (codec && OpenEncoder(codec, settings, true, &ignored)) {
                opened = true;
                break;
            }
        }
    }
    if (!opened) {
        // Once hardware was asked for, the fallback is H.264 and settings.codec is not consulted.
        const AVCodecID id = settings.try_hardware ? AV_CODEC_ID_H264 : settings.codec;
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec) {
            *error = std::string("no video encoder for ") + avcodec_get_name(id);
            return false;
        }
        if (!OpenEncoder(codec, settings, false, error)) return false;
    }

    // Added only after an encoder has opened, so rejected candidates leave no stream in the file.
    stream_ = AddEncoderStream(file, encoder_);
    if (!stream_) {
        *error = "cannot add the video stream";
        Close();
        return false;
    }
    stream_->avg_frame_rate = encoder_->framerate;

    // From here on, a non-null picture_ is what tells Send to convert.
    if (input_format_ != encoder_->pix_fmt) {
        picture_ = av_frame_alloc();
        if (!picture_) {
            *error = "cannot allocate the video picture";
            Close();
            return false;
        }
        picture_->format = encoder_->pix_fmt;
        picture_->width = encoder_->width;
        picture_->height = encoder_->height;
        if (av_frame_get_buffer(picture_, 0) < 0) {
            *error = "cannot allocate the video picture";
            Close();
            return false;
        }
    }
    next_pts_ = 0;
    return true;
}

void VideoTrack::Close() {
    avcodec_free_context(&encoder_);
    av_frame_free(&picture_);
    stream_ = nullptr;  // owned by the format context
    next_pts_ = 0;
}

int VideoTrack::FrameBytes() const {
    // Alignment 1 means rows without padding: 1280 x 720 in YUV420P takes 1,382,400 bytes.
    return encoder_ ? av_image_get_buffer_size(input_format_, encoder_->width, encoder_->height, 1) : 0;
}

double VideoTrack::TimeMs() const {
    if (!encoder_) return 0.0;
    // Example: next_pts_ 50 at a time base of 1/25 gives 2,000 ms.
    return static_cast<double>(next_pts_) * 1000.0 * encoder_->time_base.num / encoder_->time_base.den;
}

int VideoTrack::Send(const QueuedFrame& queued) {
    // Refuses a buffer too short for a whole picture before anything reads from it; the timeline
    // does not advance.
    if (queued.length < FrameBytes()) return AVERROR(EINVAL);
    // Dropped frames keep their place in time: with next_pts_ at 10 and 2 skipped, this frame gets
    // 12 and the next one 13.
    next_pts_ += queued.skipped_before;
    AVFrame* frame = nullptr;
    if (picture_) {
        // The encoder may still hold the previous picture through its clone. This call allocates a
        // new buffer in that case, so the conversion does not overwrite a picture being encoded.
        int result = av_frame_make_writable(picture_);
        if (result < 0) return result;
        if (!ConvertPicture(queued.data->data, input_format_, picture_)) return AVERROR(ENOMEM);
        frame = av_frame_clone(picture_);
    } else {
        // The queued copy is handed over by reference: the encoder copies nothing more.
        frame = av_frame_alloc();
        if (frame) {
            frame->format = encoder_->pix_fmt;
            frame->width = encoder_->width;
            frame->height = encoder_->height;
            // Only sets plane pointers into the queued bytes, with the same alignment of 1 that
            // FrameBytes assumes.
            av_image_fill_arrays(frame->data, frame->linesize, queued.data->data, encoder_->pix_fmt,
                                 encoder_->width, encoder_->height, 1);
            // This reference keeps the bytes alive after the queue has released its own.
            frame->buf[0] = av_buffer_ref(queued.data);
        }
    }
    if (!frame) return AVERROR(ENOMEM);
    // The number is used up even if the encoder rejects the frame, so a lost frame leaves a gap
    // and later ones keep their time.
    frame->pts = next_pts_++;
    const int result = avcodec_send_frame(encoder_, frame);
    // Drops this method's reference only; the encoder keeps its own for as long as it needs the
    // picture.
    av_frame_free(&frame);
    return result;
}

}  // namespace compressor
