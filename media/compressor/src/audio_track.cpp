/*
 * Feeds 16-bit stereo PCM to an FFmpeg audio encoder. Open sets up the encoder, its stream in the
 * file and a resampler; after that Send converts one block at a time and passes it on, without
 * collecting the packets. A running sample count gives both the timestamps and the track's time.
 */
#include "audio_track.h"

#include "encoder_stream.h"
#include "ffmpeg_text.h"

#include <cstdio>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

namespace compressor {

bool AudioTrack::Open(AVFormatContext* file, const AudioTrackSettings& settings, std::string* error) {
    Close();
    const AVCodec* codec = avcodec_find_encoder(settings.codec);
    if (!codec) {
        *error = std::string("no audio encoder for ") + avcodec_get_name(settings.codec);
        return false;
    }
    encoder_ = avcodec_alloc_context3(codec);
    if (!encoder_) {
        *error = "cannot allocate the audio encoder";
        return false;
    }
    encoder_->sample_fmt = settings.sample_format;
    encoder_->bit_rate = settings.bitrate;
    encoder_->sample_rate = settings.sample_rate;
    av_channel_layout_default(&encoder_->ch_layout, 2);
    encoder_->time_base = AVRational{1, settings.sample_rate};
    // Some containers, MP4 among them, keep the codec's setup data in the file header instead of
    // in the packets.
    if (settings.global_header) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder_, codec, nullptr);
    if (result < 0) {
        *error = std::string("cannot open the audio encoder ") + codec->name + ": " + FfmpegError(result);
        Close();
        return false;
    }
    // PCM encoders take blocks of any size, so the settings decide; others, such as AAC, dictate
    // their frame size.
    const bool any_size = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || encoder_->frame_size <= 0;
    frame_samples_ = any_size ? settings.frame_samples : encoder_->frame_size;

    stream_ = AddEncoderStream(file, encoder_);
    if (!stream_) {
        *error = "cannot add the audio stream";
        Close();
        return false;
    }

    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    // Rate and channels are the same on both sides: only the sample format changes.
    result = swr_alloc_set_opts2(&resampler_, &stereo, encoder_->sample_fmt, settings.sample_rate, &stereo,
                                 AV_SAMPLE_FMT_S16, settings.sample_rate, 0, nullptr);
    if (result < 0 || !resampler_) {
        std::fputs("Could not allocate resampler context\n", stderr);
        *error = "cannot allocate the resampler";
        Close();
        return false;
    }
    if ((result = swr_init(resampler_)) < 0) {
        std::fputs("Failed to initialize the resampling context\n", stderr);
        *error = "cannot initialise the resampler: " + FfmpegError(result);
        Close();
        return false;
    }
    samples_ = 0;
    return true;
}

void AudioTrack::Close() {
    avcodec_free_context(&encoder_);
    swr_free(&resampler_);
    stream_ = nullptr;  // owned by the format context
    samples_ = 0;
}

// At 44100 Hz, 66150 samples give 1500 ms; a closed track gives 0.
double AudioTrack::TimeMs() const {
    return encoder_ ? static_cast<double>(samples_) * 1000.0 / encoder_->sample_rate : 0.0;
}

// Needs an open track and frame_samples_ stereo samples of 4 bytes each: 4096 bytes for 1024
// samples.
int AudioTrack::Send(const uint8_t* pcm) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) return AVERROR(ENOMEM);
    const int rate = encoder_->sample_rate;
    // Room for this block plus whatever the resampler still holds; with equal rates the rescaling
    // changes nothing.
    frame->nb_samples = static_cast<int>(
        av_rescale_rnd(swr_get_delay(resampler_, rate) + frame_samples_, rate, rate, AV_ROUND_UP));
    frame->format = encoder_->sample_fmt;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
    int result = av_frame_get_buffer(frame, 0);
    if (result < 0) {
        std::fputs("Could not allocate destination samples\n", stderr);
        av_frame_free(&frame);
        return result;
    }
    const uint8_t* source[1] = {pcm};
    result = swr_convert(resampler_, frame->data, frame->nb_samples, source, frame_samples_);
    if (result < 0) {
        std::fputs("Error while converting\n", stderr);
        av_frame_free(&frame);
        return result;
    }
    // From here on the count is what was really converted, not the room allocated.
    frame->nb_samples = result;
    // The time base is one sample, so the count is the timestamp: after a first block of 1024 the
    // next starts at 1024.
    frame->pts = samples_;
    samples_ += result;
    result = avcodec_send_frame(encoder_, frame);
    // The encoder keeps its own reference to the data, so the frame can go whatever the result.
    av_frame_free(&frame);
    return result;
}

}  // namespace compressor
