// The stand-alone audio decoder beside the media probe.
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "FFMediaInfoReader.h"
#include "ffmpeg_path.h"

namespace {

const int kOutputRate = 44100;
const int kBufferBytes = 192000;  // 48,000 stereo 16-bit samples
// One stereo sample takes 4 bytes, two channels of 16 bits. swr_convert counts its room in samples
// per channel, not in bytes.
const int kBufferSamples = kBufferBytes / 4;

// Everything the routine opens, released in one place whatever path it leaves by.
struct Decoding {
    FILE* out = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    uint8_t* buffer = nullptr;
    // Runs on every return, also with only some members filled: those not yet reached are still
    // null, which the FFmpeg free functions accept. fclose does not, hence the check.
    ~Decoding() {
        if (out != nullptr) std::fclose(out);
        swr_free(&resampler);
        av_free(buffer);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr) avformat_close_input(&format);
    }
};

int Fail(const char* message) {
    std::printf("%s", message);
    return -1;
}

}  // namespace

// Writes raw interleaved 16-bit stereo at 44,100 Hz with no header, so a reader must know the
// format. Returns 0, or -1 after printing a message. The output is opened before the input is
// looked at, so a failed call can leave an empty or partly written file behind.
int DecodeAudioToPcm(const char* input, const char* output) {
    // The copy is bounded: a longer path is cut rather than overrunning.
    char path[1024];
    std::snprintf(path, sizeof path, "%s", input != nullptr ? input : "");
    std::printf("Usage: program.exe *.mp3\n");

    Decoding d;
    d.out = std::fopen(output, "wb+");
    if (d.out == nullptr) return Fail("FILE open error");
    if (avformat_open_input(&d.format, AnsiPathToUtf8(path).c_str(), nullptr, nullptr) != 0) {
        d.format = nullptr;
        return Fail("Couldn't open an input stream.\n");
    }
    // Reads ahead to fill in stream parameters the file header may lack; the decoder is set up
    // from them below.
    if (avformat_find_stream_info(d.format, nullptr) < 0) return Fail("Couldn't find stream information.\n");
    int stream = -1;
    // The first audio stream wins; further ones are ignored.
    for (unsigned i = 0; i < d.format->nb_streams && stream < 0; ++i)
        if (d.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) stream = int(i);
    if (stream < 0) return Fail("Couldn't find a audio stream.\n");

    const AVCodecParameters* par = d.format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (decoder == nullptr) return Fail("Codec not found.\n");
    d.codec = avcodec_alloc_context3(decoder);
    // The parameters must be in the context before avcodec_open2, because the decoder initialises
    // itself from them.
    if (d.codec == nullptr || avcodec_parameters_to_context(d.codec, par) < 0 ||
        avcodec_open2(d.codec, decoder, nullptr) < 0)
        return Fail("Could not open codec.\n");
    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (d.frame == nullptr || d.packet == nullptr) return Fail("Could not alloc AVFrame\n");
    d.buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
    if (d.buffer == nullptr) return Fail("Could not alloc AVFrame\n");

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Output side first, then the input side as the opened decoder reports it.
    if (swr_alloc_set_opts2(&d.resampler, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &d.codec->ch_layout,
                            d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr) < 0 ||
        d.resampler == nullptr)
        return Fail("Could not allocate SwrContext\n");
    if (swr_init(d.resampler) < 0) return Fail("Could not allocate SwrContext\n");

    int index = 0;
    while (av_read_frame(d.format, d.packet) >= 0) {
        // Packets of other streams, such as a cover picture, are skipped but still unreferenced
        // below.
        if (d.packet->stream_index == stream) {
            if (avcodec_send_packet(d.codec, d.packet) < 0) {
                av_packet_unref(d.packet);
                return Fail("Error in decoding audio frame.\n");
            }
            int received;
            // One packet may yield no frame, one or several. Draining them all here keeps the
            // decoder ready to accept the next packet.
            while ((received = avcodec_receive_frame(d.codec, d.frame)) == 0) {
                // Packed S16 keeps both channels interleaved in one plane, so a single pointer is
                // enough.
                uint8_t* planes[1] = {d.buffer};
                // The count returned differs from nb_samples when the rates differ: 1,152 samples
                // at 48,000 Hz become about 1,058 at 44,100 Hz.
                const int samples = swr_convert(d.resampler, planes, kBufferSamples,
                                                const_cast<const uint8_t**>(d.frame->extended_data),
                                                d.frame->nb_samples);
                std::printf("index:%5d\t pts:%lld\t packet size:%d\n", index++,
                            static_cast<long long>(d.packet->pts), d.packet->size);
                // What the resampler produced, not the decoder's nominal frame
                // size: the rate change makes them differ.
                if (samples > 0) std::fwrite(d.buffer, 4, size_t(samples), d.out);
            }
            // EAGAIN only means that the decoder wants another packet; other codes except end of
            // stream are real errors.
            if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
                av_packet_unref(d.packet);
                return Fail("Error in decoding audio frame.\n");
            }
        }
        // av_read_frame hands out a new reference each time, so this one is released before the
        // next read.
        av_packet_unref(d.packet);
    }
    // The resampler holds back a few samples for its filter: write them too.
    uint8_t* planes[1] = {d.buffer};
    // Null input tells the resampler to flush.
    const int tail = swr_convert(d.resampler, planes, kBufferSamples, nullptr, 0);
    if (tail > 0) std::fwrite(d.buffer, 4, size_t(tail), d.out);
    return 0;
}
