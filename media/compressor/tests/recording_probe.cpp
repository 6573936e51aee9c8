/*
 * Turns a media file into plain numbers for tests to compare. ReadFile works on packets alone and
 * decodes nothing, while the luma, level, span and sample-count functions hand a lambda to Decode,
 * which runs the demux and decode loop and stops once the lambda returns false. Input owns the
 * open file for both paths. A file that can't be opened raises no error: the result keeps its
 * defaults, such as opened false, an empty vector or levels of -200. TopLevelAtoms and Contains
 * work on raw bytes without FFmpeg.
 */
#include "recording_probe.h"

#include "atom_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace probe {

namespace {

// Owns the demuxer context. If opening or probing fails, context ends up null, so callers test
// that one pointer, and the destructor's close does nothing on null.
struct Input {
    explicit Input(const std::string& path) {
        if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return;
        if (avformat_find_stream_info(context, nullptr) < 0) avformat_close_input(&context);
    }
    ~Input() { avformat_close_input(&context); }
    AVFormatContext* context = nullptr;
};

// Decodes the first stream of `type`, calling `use` for every frame until it returns false.
template <typename Use>
void Decode(const std::string& path, AVMediaType type, Use use) {
    Input input(path);
    if (!input.context) return;
    const int index = av_find_best_stream(input.context, type, -1, -1, nullptr, 0);
    if (index < 0) return;
    const AVCodecParameters* par = input.context->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, par);
    if (avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool more = true;
    // One packet may yield no frame or several, so this drains the decoder until it reports an
    // error, wants more input or `use` asks to stop.
    auto receive = [&] {
        while (more && avcodec_receive_frame(decoder, frame) >= 0) more = use(frame);
    };
    while (more && av_read_frame(input.context, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) receive();
        av_packet_unref(packet);
    }
    // A null packet flushes the decoder. Without it the frames held back for reordering or delay
    // would be lost, and DecodedSamples would come out short. It is skipped if `use` has already
    // stopped the loop.
    if (more && avcodec_send_packet(decoder, nullptr) >= 0) receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
}

}  // namespace

namespace {

// Returns a sample scaled to full scale 1.0. Interleaved formats keep all channels in data[0], so
// channel 1 of stereo sample 10 is element 21; planar formats have one array per channel. A format
// not listed reads as silence.
double SampleValue(const AVFrame* frame, int channel, int index) {
    const int channels = frame->ch_layout.nb_channels;
    switch (frame->format) {
        case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(frame->data[0])[index * channels + channel] / 32768.0;
        case AV_SAMPLE_FMT_S16P: return reinterpret_cast<const int16_t*>(frame->data[channel])[index] / 32768.0;
        case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(frame->data[channel])[index];
        case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(frame->data[0])[index * channels + channel];
        default: return 0;
    }
}

}  // namespace

// The pointer refers into `streams`, so it is valid only while this FileInfo lives and its vector
// is unchanged. With two streams of a type the first wins.
const StreamInfo* FileInfo::Find(AVMediaType type) const {
    for (const StreamInfo& s : streams)
        if (s.type == type) return &s;
    return nullptr;
}

FileInfo ReadFile(const std::string& path) {
    FileInfo info;
    Input input(path);
    if (!input.context) return info;
    info.opened = true;
    info.container = input.context->iformat->name;
    // Marks streams that already have a timed packet. The default start of 0 can't do that: a
    // stream beginning at 0.5 s would never compare below it and would report 0.
    std::vector<bool> seen(input.context->nb_streams, false);
    for (unsigned i = 0; i < input.context->nb_streams; ++i) {
        const AVCodecParameters* par = input.context->streams[i]->codecpar;
        StreamInfo s;
        s.type = par->codec_type;
        s.codec = par->codec_id;
        s.bit_rate = par->bit_rate;
        s.width = par->width;
        s.height = par->height;
        s.sample_rate = par->sample_rate;
        s.channels = par->ch_layout.nb_channels;
        info.streams.push_back(s);
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input.context, packet) >= 0) {
        const AVStream* stream = input.context->streams[packet->stream_index];
        StreamInfo& s = info.streams[static_cast<size_t>(packet->stream_index)];
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (pts != AV_NOPTS_VALUE) {
            const double start = pts * av_q2d(stream->time_base);
            const double end = (pts + packet->duration) * av_q2d(stream->time_base);
            // Packets arrive in decoding order, so with B-frames the first one read need not be
            // the earliest shown, nor the last one the latest. Hence a running minimum and
            // maximum.
            if (!seen[static_cast<size_t>(packet->stream_index)] || start < s.start) {
                s.start = start;
                s.first_pts = pts;
            }
            if (!seen[static_cast<size_t>(packet->stream_index)] || end > s.end) s.end = end;
            seen[static_cast<size_t>(packet->stream_index)] = true;
        }
        // Counts packets without a timestamp too.
        ++s.packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return info;
}

std::vector<double> DecodedLuma(const std::string& path, int frames) {
    std::vector<double> luma;
    Decode(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame* frame) {
        double sum = 0;
        // Rows are linesize[0] bytes apart, which can exceed the width, so padding stays out of
        // the mean.
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x) sum += frame->data[0][y * frame->linesize[0] + x];
        luma.push_back(sum / (frame->width * frame->height));
        return static_cast<int>(luma.size()) < frames;
    });
    return luma;
}

Levels DecodedLevels(const std::string& path, double from, double to) {
    double sums[2] = {0, 0};
    int64_t count = 0, position = 0;
    // Time here is the count of samples decoded so far divided by the rate, not a timestamp, so a
    // gap in the timestamps doesn't shift the window. The window includes `from` and excludes
    // `to`.
    Decode(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame) {
        const int channels = frame->ch_layout.nb_channels;
        const int rate = frame->sample_rate;
        for (int i = 0; i < frame->nb_samples; ++i, ++position) {
            const double t = static_cast<double>(position) / rate;
            if (t < from || t >= to) continue;
            for (int c = 0; c < 2 && c < channels; ++c) {
                const double v = SampleValue(frame, c, i);
                sums[c] += v * v;
            }
            ++count;
        }
        return static_cast<double>(position) / rate < to;
    });
    Levels levels;
    if (count > 0) {
        // The 1e-20 keeps the logarithm finite: pure silence gives -200, the same as the default
        // for an empty window. A mean square of 0.01 gives -20. For mono the right sum stays 0, so
        // right reads -200.
        levels.left = 10 * std::log10(sums[0] / static_cast<double>(count) + 1e-20);
        levels.right = 10 * std::log10(sums[1] / static_cast<double>(count) + 1e-20);
    }
    return levels;
}

Span SoundSpan(const std::string& path, double threshold) {
    Span span;
    Input input(path);
    if (!input.context) return span;
    const int index = av_find_best_stream(input.context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return span;
    // Decode doesn't pass the stream on to its lambda, so the file is opened here as well, just
    // for the time base. The stream is picked with the same arguments as in Decode and is
    // therefore the same one.
    const AVRational base = input.context->streams[index]->time_base;
    Decode(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame) {
        if (frame->best_effort_timestamp == AV_NOPTS_VALUE) return true;
        const double start = frame->best_effort_timestamp * av_q2d(base);
        for (int i = 0; i < frame->nb_samples; ++i) {
            bool loud = false;
            for (int c = 0; c < frame->ch_layout.nb_channels && c < 2; ++c)
                loud = loud || std::fabs(SampleValue(frame, c, i)) > threshold;
            if (!loud) continue;
            // A frame starting at 0.5 s puts its sample 441 at 0.51 s when the rate is 44,100.
            const double t = start + static_cast<double>(i) / frame->sample_rate;
            if (span.first < 0) span.first = t;
            span.last = t;
        }
        return true;
    });
    return span;
}

int64_t DecodedSamples(const std::string& path) {
    int64_t samples = 0;
    Decode(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame) {
        samples += frame->nb_samples;
        return true;
    });
    return samples;
}

std::vector<uint8_t> Bytes(const std::string& path) { return atoms::ReadFile(path); }

bool Contains(const std::vector<uint8_t>& data, const std::vector<uint8_t>& pattern) {
    return std::search(data.begin(), data.end(), pattern.begin(), pattern.end()) != data.end();
}

std::vector<std::string> TopLevelAtoms(const std::string& path) {
    const std::vector<uint8_t> data = Bytes(path);
    std::vector<std::string> types;
    size_t at = 0;
    while (at + 8 <= data.size()) {
        // The size is big-endian and includes the 8-byte header: bytes 0, 0, 0, 20 put the next
        // atom 20 bytes further on. A size of 1 means that the real size is in the 8 bytes after
        // the type.
        uint64_t size = static_cast<uint64_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(&data[at + 4]), 4);
        if (size == 1 && at + 16 <= data.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) size = size << 8 | data[at + 8 + static_cast<size_t>(i)];
        }
        // Size 0 marks an atom that runs to the end of the file. Stopping below 8 also prevents a
        // loop that never advances. The type is already in the list by then.
        if (size < 8) break;
        at += size;
    }
    return types;
}

}  // namespace probe
