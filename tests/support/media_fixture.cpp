/*
 * Writes a synthetic clip through FFmpeg: flat frames whose brightness tells their index, and a
 * sine tone for each channel. WriteClip opens the encoders, writes the container header, encodes
 * all the video and then all the audio, and ends with the trailer; both streams go through Encode.
 * Streams must be set up before the header, and encoders flushed before the trailer. Output owns
 * the FFmpeg objects, so an early return releases them.
 */
#include "media_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <memory>

namespace testmedia {

// Values run from 16 to 233 in steps of 7, within the limited luma range of 16 to 235, and repeat
// after 32 frames: frames 1 and 33 both give 23.
int FrameLuma(int index) { return 16 + 7 * (index % 32); }

namespace {

// Each pointer may still be null when the destructor runs, as after a failed setup. The streams
// belong to fmt and go with it, and the file is closed first because its handle hangs on fmt.
struct Output {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~Output() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (fmt) {
            if (fmt->pb) avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
};

std::string AvError(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return what + ": " + text;
}

// Sends one frame (or null to flush) and writes every packet that comes out.
int Encode(Output& out, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0) return rc;
    for (;;) {
        rc = avcodec_receive_packet(codec, out.packet);
        // EAGAIN means that the encoder wants another frame, and EOF that a flush has drained it;
        // both are the normal end of the loop. After a flush the encoder takes no more frames.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
        if (rc < 0) return rc;
        // Without a duration MP4 and MOV cut the last video frame off.
        if (out.packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) out.packet->duration = 1;
        // The muxer may change the stream's time base when it writes the header, so packets are
        // converted from the encoder's. From 1/25 to 1/12800, a pts of 3 becomes 1536. The
        // duration above is set first because it counts encoder ticks.
        av_packet_rescale_ts(out.packet, codec->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank for the next round.
        // It also holds packets back to order them across streams, which is needed as the video is
        // encoded before the audio.
        rc = av_interleaved_write_frame(out.fmt, out.packet);
        if (rc < 0) return rc;
    }
}

AVCodecContext* OpenEncoder(Output& out, const std::string& name, AVStream** stream,
                            std::string* error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        *error = "no encoder " + name;
        return nullptr;
    }
    *stream = avformat_new_stream(out.fmt, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!*stream || !ctx) {
        *error = "out of memory";
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

}  // namespace

bool WriteClip(const std::string& path, const ClipRecipe& form, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    Output out;
    int rc = avformat_alloc_output_context2(&out.fmt, nullptr, nullptr, path.c_str());
    if (rc < 0) {
        *error = AvError("output format", rc);
        return false;
    }
    // Containers with this flag keep the codec's setup data in their header and not in the
    // packets. The encoder has to be told before it is opened.
    const bool global_header = out.fmt->oformat->flags & AVFMT_GLOBALHEADER;

    if (!form.video_codec.empty()) {
        out.video = OpenEncoder(out, form.video_codec, &out.video_stream, error);
        if (!out.video) return false;
        out.video->width = form.width;
        out.video->height = form.height;
        // One tick is one frame, so the frame index serves directly as pts.
        out.video->time_base = AVRational{1, form.fps};
        out.video->framerate = AVRational{form.fps, 1};
        out.video->gop_size = 12;
        out.video->max_b_frames = form.b_frames;
        out.video->bit_rate = 2000000;
        const AVCodec* codec = out.video->codec;
        // The encoder's list ends with AV_PIX_FMT_NONE. Its first entry is taken unless YUV420P is
        // also offered; an encoder without a list gets YUV420P.
        const AVPixelFormat* formats = codec->pix_fmts;
        out.video->pix_fmt = formats ? formats[0] : AV_PIX_FMT_YUV420P;
        for (const AVPixelFormat* f = formats; f && *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_YUV420P) out.video->pix_fmt = AV_PIX_FMT_YUV420P;
        if (global_header) out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (form.video_codec == "libx264") av_opt_set(out.video->priv_data, "preset", "ultrafast", 0);
        if ((rc = avcodec_open2(out.video, nullptr, nullptr)) < 0) {
            *error = AvError("open video encoder", rc);
            return false;
        }
        // Copied after opening, because opening fills in fields such as the setup data that the
        // header needs.
        avcodec_parameters_from_context(out.video_stream->codecpar, out.video);
        out.video_stream->time_base = out.video->time_base;
    }

    if (!form.audio_codec.empty()) {
        out.audio = OpenEncoder(out, form.audio_codec, &out.audio_stream, error);
        if (!out.audio) return false;
        const AVCodec* codec = out.audio->codec;
        out.audio->sample_rate = form.sample_rate;
        av_channel_layout_default(&out.audio->ch_layout, form.channels);
        out.audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        out.audio->bit_rate = 128000;
        out.audio->time_base = AVRational{1, form.sample_rate};
        if (global_header) out.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(out.audio, nullptr, nullptr)) < 0) {
            *error = AvError("open audio encoder", rc);
            return false;
        }
        avcodec_parameters_from_context(out.audio_stream->codecpar, out.audio);
        out.audio_stream->time_base = out.audio->time_base;
    }

    if (!(out.fmt->oformat->flags & AVFMT_NOFILE) &&
        (rc = avio_open(&out.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        *error = AvError("open " + path, rc);
        return false;
    }
    if ((rc = avformat_write_header(out.fmt, nullptr)) < 0) {
        *error = AvError("write header", rc);
        return false;
    }

    if (out.video) {
        for (int i = 0; i < form.frames; ++i) {
            // The encoder may still hold references to earlier frames, so each round drops the old
            // buffer and allocates a new one instead of painting over it.
            av_frame_unref(out.frame);
            out.frame->format = out.video->pix_fmt;
            out.frame->width = form.width;
            out.frame->height = form.height;
            if ((rc = av_frame_get_buffer(out.frame, 0)) < 0) break;
            const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(out.video->pix_fmt);
            const bool yuv = !(d->flags & AV_PIX_FMT_FLAG_RGB);
            const int luma = FrameLuma(i);
            for (int p = 0; p < 4 && out.frame->data[p]; ++p) {
                // Subsampled chroma rows round up: a height of 135 in 4:2:0 has 68. The value 128
                // is neutral chroma, so YUV frames come out grey; RGB planes all get the luma
                // value.
                const int rows = p == 0 || !yuv ? form.height : AV_CEIL_RSHIFT(form.height, d->log2_chroma_h);
                const int value = yuv ? (p == 0 ? luma : 128) : luma;
                for (int y = 0; y < rows; ++y)
                    memset(out.frame->data[p] + y * out.frame->linesize[p], value, out.frame->linesize[p]);
            }
            out.frame->pts = i;
            if ((rc = Encode(out, out.video, out.video_stream, out.frame)) < 0) break;
        }
        // Frames held back for reordering or lookahead come out only with this flush. A break in
        // the loop leaves rc negative, which skips it and reaches the error below.
        if (rc >= 0) rc = Encode(out, out.video, out.video_stream, nullptr);
        if (rc < 0) {
            *error = AvError("encode video", rc);
            return false;
        }
    }

    if (out.audio) {
        double seconds = form.audio_seconds;
        // Without a set length the audio matches the video: 50 frames at 25 fps give 2 seconds, or
        // 96000 samples at 48000 Hz. A clip without video gets one second.
        if (seconds <= 0) seconds = out.video ? double(form.frames) / form.fps : 1.0;
        const int64_t total = int64_t(seconds * form.sample_rate);
        const int chunk = out.audio->frame_size > 0 ? out.audio->frame_size : 1024;
        for (int64_t done = 0; done < total && rc >= 0; done += chunk) {
            av_frame_unref(out.frame);
            out.frame->format = out.audio->sample_fmt;
            out.frame->sample_rate = form.sample_rate;
            // An encoder with a fixed frame size gets full frames to the end, so the tone can
            // outlast total: 96000 samples in frames of 1024 take 94 frames, or 96256 samples.
            // Others get a shorter last frame.
            out.frame->nb_samples = int(std::min<int64_t>(chunk, total - done));
            if (out.audio->frame_size > 0) out.frame->nb_samples = chunk;
            av_channel_layout_copy(&out.frame->ch_layout, &out.audio->ch_layout);
            if ((rc = av_frame_get_buffer(out.frame, 0)) < 0) break;
            const bool planar = av_sample_fmt_is_planar(out.audio->sample_fmt);
            const AVSampleFormat packed = av_get_packed_sample_fmt(out.audio->sample_fmt);
            for (int s = 0; s < out.frame->nb_samples; ++s) {
                // Time counts from the start of the clip and not of the frame, so the sine runs on
                // without a jump between frames.
                const double t = double(done + s) / form.sample_rate;
                for (int c = 0; c < form.channels; ++c) {
                    const double hz = c == 0 ? form.left_hz : form.right_hz;
                    const double v = 0.5 * std::sin(2.0 * M_PI * hz * t);
                    // Packed samples alternate between channels in one plane: sample 3 of channel
                    // 1 in stereo is at index 7. Planar formats give each channel its own plane,
                    // indexed by sample alone.
                    const int idx = planar ? s : s * form.channels + c;
                    uint8_t* base = out.frame->data[planar ? c : 0];
                    switch (packed) {
                        case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(base)[idx] = int16_t(v * 32767); break;
                        case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(base)[idx] = int32_t(v * 2147483647.0); break;
                        case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[idx] = float(v); break;
                        case AV_SAMPLE_FMT_DBL: reinterpret_cast<double*>(base)[idx] = v; break;
                        case AV_SAMPLE_FMT_U8: base[idx] = uint8_t(128 + v * 127); break;
                        default: break;
                    }
                }
            }
            // The time base is one sample, so the count of samples before this frame is its pts.
            out.frame->pts = done;
            rc = Encode(out, out.audio, out.audio_stream, out.frame);
        }
        if (rc >= 0) rc = Encode(out, out.audio, out.audio_stream, nullptr);
        if (rc < 0) {
            *error = AvError("encode audio", rc);
            return false;
        }
    }

    // Needs both encoders flushed, since formats such as MP4 write their index of packets here.
    // The file itself is closed by Output's destructor on return.
    if ((rc = av_write_trailer(out.fmt)) < 0) {
        *error = AvError("write trailer", rc);
        return false;
    }
    return true;
}

}  // namespace testmedia
