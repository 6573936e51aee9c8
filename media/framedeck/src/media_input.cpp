/*
 * Opens a media source with FFmpeg and reads basic facts from it. OpenInput must succeed first,
 * because the other functions read the streams and duration it finds. Unknown values come back as
 * 0, and a missing stream as -1.
 */
#include "media_input.h"

#include "media_settings.h"

namespace vezevaruri {

// On success the caller owns the context and closes it with avformat_close_input; on failure
// nothing is left to close.
int OpenInput(const SourceName& source, AVFormatContext** input) {
    AVDictionary* options = nullptr;
    if (source.kind == SourceKind::kEncrypted) {
        const EncryptionSettings keys = ReadEncryptionSettings();
        av_dict_set(&options, "key", keys.key_hex.c_str(), 0);
        av_dict_set(&options, "iv", keys.iv_hex.c_str(), 0);
    }
    *input = avformat_alloc_context();
    if (!*input) {
        av_dict_free(&options);
        return AVERROR(ENOMEM);
    }
    int rc = avformat_open_input(input, source.open_name.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return rc;  // FFmpeg freed the context
    rc = avformat_find_stream_info(*input, nullptr);
    if (rc < 0) {
        avformat_close_input(input);
        return rc;
    }
    av_dump_format(*input, 0, source.open_name.c_str(), 0);
    return 0;
}

int LastStreamOf(const AVFormatContext* input, AVMediaType type) {
    int found = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (input->streams[i]->codecpar->codec_type == type) found = int(i);
    return found;
}

// Rounds to two decimals: 30000/1001 is 29.97003, which becomes 2997 hundredths and so 29.97.
float RoundedFrameRate(const AVStream* stream) {
    const AVRational rate = stream->avg_frame_rate;
    if (rate.den < 1) return 0.0f;
    const double fps = double(rate.num) / rate.den;
    return float(int(fps * 100 + 0.5) / 100.0);
}

// Prefers the container's own count. Otherwise it estimates and cuts off the fraction: 10 seconds
// at 29.97 give 299.
int TotalVideoFrames(const AVFormatContext* input, const AVStream* stream, float frameRate) {
    if (stream->nb_frames >= 1) return int(stream->nb_frames);
    if (input->duration == AV_NOPTS_VALUE) return 0;
    return int(double(input->duration) / AV_TIME_BASE * frameRate);
}

// FFmpeg counts in microseconds, so 1999 becomes 1.
int DurationMs(const AVFormatContext* input) {
    return input->duration == AV_NOPTS_VALUE ? 0 : int(input->duration / 1000);
}

}  // namespace vezevaruri
