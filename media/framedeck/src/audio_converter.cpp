/*
 * Resamples decoded sound blocks into newly allocated frames of the output format. The first block
 * creates the resampler, which then stays in use and carries samples over between calls until
 * Reset frees it. A call sizes a frame for the largest possible yield, converts into it, trims its
 * sample count and attaches the rescaled timestamps.
 */
#include "audio_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

namespace vezevaruri {

namespace {

constexpr int kOutputRate = 44100;

int64_t Rescale(int64_t ts, AVRational from) {
    // A missing timestamp must stay recognisable, so it is not scaled. Otherwise 48,000 in units
    // of 1/48,000 s becomes 44,100.
    if (ts == AV_NOPTS_VALUE) return ts;
    return av_rescale_q_rnd(ts, from, AVRational{1, kOutputRate},
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

}  // namespace

AudioConverter::~AudioConverter() { Reset(); }

// swr_free also nulls the pointer, which makes the next Convert set up a new resampler.
void AudioConverter::Reset() { swr_free(&resampler_); }

AVFrame* AudioConverter::Convert(const AVFrame* decoded, AVRational timeBase) {
    if (!resampler_) {
        AVChannelLayout in = {};
        // A block with channels but no layout gets the default layout.
        if (decoded->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoded->ch_layout.nb_channels < 1)
            av_channel_layout_default(&in, decoded->ch_layout.nb_channels > 0 ? decoded->ch_layout.nb_channels : 2);
        else
            av_channel_layout_copy(&in, &decoded->ch_layout);
        AVChannelLayout out = {};
        av_channel_layout_default(&out, 2);
        const int rc = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, kOutputRate, &in,
                                           AVSampleFormat(decoded->format), decoded->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0 || swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return nullptr;
        }
    }
    // Samples held back from earlier blocks can come out now, so they count towards the capacity.
    // Without delay, 1024 samples at 48,000 Hz give 940.8, rounded up to 941.
    const int64_t delay = swr_get_delay(resampler_, decoded->sample_rate);
    const int capacity = int(av_rescale_rnd(delay + decoded->nb_samples, kOutputRate,
                                            decoded->sample_rate, AV_ROUND_UP));
    AVFrame* block = av_frame_alloc();
    if (!block) return nullptr;
    block->format = AV_SAMPLE_FMT_S16;
    block->sample_rate = kOutputRate;
    block->nb_samples = capacity > 0 ? capacity : 1;
    av_channel_layout_default(&block->ch_layout, 2);
    if (av_frame_get_buffer(block, 0) < 0) {
        av_frame_free(&block);
        return nullptr;
    }
    const int converted = swr_convert(resampler_, block->data, block->nb_samples,
                                      const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples);
    if (converted < 0) {
        av_frame_free(&block);
        return nullptr;
    }
    // Only the samples the resampler produced are played or handed out.
    block->nb_samples = converted;
    block->pts = Rescale(decoded->pts, timeBase);
    block->pkt_dts = Rescale(decoded->pkt_dts, timeBase);
    return block;
}

}  // namespace vezevaruri
