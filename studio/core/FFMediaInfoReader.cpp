/*
 * Opens a media file with FFmpeg and copies its basic facts into members, so they stay readable
 * after Close. Both Open overloads lead through Reset to Probe, which opens the input, reads the
 * stream parameters and then reads packets up to the first audio frame. m_format is the shared
 * state: while it is set Probe returns 0, so Close has to come before another file is opened.
 */
#include "FFMediaInfoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ffmpeg_path.h"

namespace {

// Milliseconds of a stream's duration; 0 when the container does not say.
int DurationMs(const AVStream* stream) {
    // The zero check also keeps the division below from failing on an unset time base.
    if (stream->duration == AV_NOPTS_VALUE || stream->time_base.den == 0) return 0;
    // A duration of 900000 in a 1/90000 time base is 10 seconds, giving 10000. The arithmetic is
    // in double so that the fraction is not cut off before the final conversion.
    return int(double(stream->time_base.num) / stream->time_base.den * double(stream->duration) * 1000.0);
}

std::string DecoderLongName(AVCodecID id) {
    const AVCodec* codec = avcodec_find_decoder(id);
    return codec != nullptr && codec->long_name != nullptr ? codec->long_name : "";
}

}  // namespace

// FFmpeg 5 registers its formats and codecs by itself: nothing to do here.
FFMediaInfoReader::FFMediaInfoReader() = default;

FFMediaInfoReader::~FFMediaInfoReader() { Close(); }

int FFMediaInfoReader::Open(const char* path) {
    m_path = path != nullptr ? path : "";
    // FFmpeg's file protocol on Windows reads UTF-8: an ANSI name with Chinese
    // characters would not be found.
    return Reset(AnsiPathToUtf8(m_path.c_str()));
}

int FFMediaInfoReader::Open(const wchar_t* path) {
    const std::string utf8 = WidePathToUtf8(path);
    // m_path keeps the ANSI form for GetPath, while the file is opened by the UTF-8 name, which
    // loses no characters.
    m_path = WidePathToAnsi(path);
    return Reset(utf8);
}

int FFMediaInfoReader::Reset(std::string openPath) {
    m_openPath = std::move(openPath);
    m_videoStream = -1;
    m_audioStream = -1;
    m_frames = 0;
    m_videoCodecName.clear();
    m_audioCodecName.clear();
    m_width = m_height = 0;
    m_videoDuration = m_audioDuration = 0;
    m_sampleRate = m_channels = 0;
    return Probe();
}

int FFMediaInfoReader::Probe() {
    if (m_format != nullptr) return 0;
    const std::string& utf8 = m_openPath;
    const int opened = avformat_open_input(&m_format, utf8.c_str(), nullptr, nullptr);
    if (opened < 0) {
        m_format = nullptr;
        // Only a failed open writes the error text; a failure to find stream information leaves it
        // as it was.
        av_strerror(opened, m_errorText, sizeof m_errorText);
        return 0;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        // Left open, the input would make every later probe of this reader fail.
        Close();
        return 0;
    }
    av_dump_format(m_format, 0, utf8.c_str(), 0);
    ReadStreams();
    const int counted = CountVideoPacketsUntilAudioFrame();
    // A frame count stated by the container wins. When it is 0, the counted video packets stand
    // in, and with decodable audio these cover only the part before the first audio frame.
    if (m_frames == 0) m_frames = counted;
    return 1;
}

void FFMediaInfoReader::ReadStreams() {
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* stream = m_format->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            m_videoStream = int(i);
            m_width = par->width;
            m_height = par->height;
            // A rate with a zero part leaves m_frameRate unchanged. Otherwise integer division
            // drops the fraction: 30000/1001 becomes 29.
            if (stream->avg_frame_rate.num != 0 && stream->avg_frame_rate.den != 0)
                m_frameRate = stream->avg_frame_rate.num / stream->avg_frame_rate.den;
            m_frames = int(stream->nb_frames);
            m_videoDuration = DurationMs(stream);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            m_audioStream = int(i);
            m_sampleRate = par->sample_rate;
            m_channels = par->ch_layout.nb_channels;
            m_audioDuration = DurationMs(stream);
        }
    }
    // The index stays -1 when there is no such stream, and the codec name then stays empty.
    if (m_videoStream >= 0)
        m_videoCodecName = DecoderLongName(m_format->streams[m_videoStream]->codecpar->codec_id);
    if (m_audioStream >= 0)
        m_audioCodecName = DecoderLongName(m_format->streams[m_audioStream]->codecpar->codec_id);
}

// Reads packets until the first complete audio frame is decoded (to the end
// without audio) and returns the video packets seen on the way.
int FFMediaInfoReader::CountVideoPacketsUntilAudioFrame() {
    int videoPackets = 0;
    AVCodecContext* audio = nullptr;
    bool audioOpened = false;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // If either allocation failed the loop is skipped and the count is 0; the free calls below
    // accept null pointers.
    bool done = packet == nullptr || frame == nullptr;
    while (!done && av_read_frame(m_format, packet) >= 0) {
        if (packet->stream_index == m_videoStream) {
            ++videoPackets;
        } else if (packet->stream_index == m_audioStream) {
            if (!audioOpened) {
                // Set before the attempt, so the decoder is set up once, at the first audio
                // packet. A failed setup ends the reading but keeps the packets counted so far.
                audioOpened = true;
                const AVCodecParameters* par = m_format->streams[m_audioStream]->codecpar;
                const AVCodec* codec = avcodec_find_decoder(par->codec_id);
                audio = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
                if (audio == nullptr || avcodec_parameters_to_context(audio, par) < 0 ||
                    avcodec_open2(audio, codec, nullptr) < 0)
                    done = true;
            }
            if (!done) {
                if (avcodec_send_packet(audio, packet) < 0) {
                    done = true;
                } else {
                    const int received = avcodec_receive_frame(audio, frame);
                    // AVERROR(EAGAIN) means the decoder wants more input before it can deliver a
                    // frame, so reading goes on. A frame or another error ends it.
                    if (received == 0 || (received < 0 && received != AVERROR(EAGAIN))) done = true;
                }
            }
        }
        // Each packet read holds a reference to its data, which must be released before the packet
        // is reused.
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audio);
    return videoPackets;
}

void FFMediaInfoReader::Close() {
    // avformat_close_input also sets m_format to null, so a repeated Close does nothing and Probe
    // can open again.
    if (m_format != nullptr) avformat_close_input(&m_format);
}

std::string FFMediaInfoReader::GetFormatName() const {
    if (m_format == nullptr || m_format->iformat == nullptr || m_format->iformat->name == nullptr) return "";
    return m_format->iformat->name;
}
