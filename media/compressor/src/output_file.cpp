/*
 * Muxes encoded video and audio into one container. Open builds the chain in a fixed order:
 * container, tracks, packet, byte sink, and last the header, which describes the streams added
 * before it. WriteVideo and WriteAudio send one frame to a track, and Drain passes the finished
 * packets to the muxer; Finalise empties the encoders before it writes the trailer. A failing
 * output is recorded in write_error_, which stops further packets until the next successful Open.
 * Discard is the common teardown for failed opens, Finalise and the destructor.
 */
#include "output_file.h"

#include "ansi_path.h"
#include "compressor_log.h"
#include "ffmpeg_text.h"
#include "output_formats.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace compressor {

namespace {

// Codec headers go into the container for MP4, MOV and 3GP, and for every
// other container that stores them there: Matroska cannot even write its
// header for H.264 without them.
bool WantsGlobalHeader(const AVOutputFormat* container) {
    for (const char* name : {"mp4", "mov", "3gp"})
        if (std::strcmp(container->name, name) == 0) return true;
    return (container->flags & AVFMT_GLOBALHEADER) != 0;
}

}  // namespace

bool OutputFile::Open(const OutputSettings& s, OutputTarget& target, std::string* error) {
    // A file still open at this point is closed without a trailer.
    Discard();
    const OutputFormat* format = FindOutputFormat(s.format_index);
    if (!format) {
        *error = "unknown output format " + std::to_string(s.format_index);
        return false;
    }
    const std::string path = AnsiToUtf8(s.path.empty() ? format->default_name : s.path);
    // Example: 1280 x 720 without a given rate yields 2,764,800 bits a second.
    const int bitrate = s.bitrate > 0 ? s.bitrate : s.height * s.width * 24 / 8;
    const int sample_rate = s.sample_rate > 0 ? s.sample_rate : 44100;
    audio_frame_samples_ = format->frame_samples;

    // Despite its name this is an auto-reset event, created signalled. If the name already exists,
    // CreateEventW returns a handle to the existing event.
    write_event_ = CreateEventW(nullptr, FALSE, TRUE, L"MediaWriteMutex");

    const AVOutputFormat* container = av_guess_format(nullptr, format->guess_name, nullptr);
    if (!container) container = av_guess_format("mpeg", nullptr, nullptr);
    if (!container || avformat_alloc_output_context2(&context_, container, nullptr, path.c_str()) < 0) {
        *error = "no container for " + path;
        Discard();
        return false;
    }
    const bool global_header = WantsGlobalHeader(container);

    if (s.video) {
        VideoTrackSettings v;
        // Lossless applies to AVI alone; there FFV1 replaces the codec of the format table.
        v.lossless = s.format_index == kFormatAvi && s.lossless;
        v.codec = v.lossless ? AV_CODEC_ID_FFV1
                             : (format->video_codec != AV_CODEC_ID_NONE ? format->video_codec : container->video_codec);
        v.width = s.width;
        v.height = s.height;
        v.bitrate = bitrate;
        v.h264_limits = s.format_index == kFormatMp4;
        v.try_hardware = s.format_index == kFormatMp4 && s.hardware_encoder;
        v.global_header = global_header;
        v.input_format = s.input_format;
        if (!video_.Open(context_, v, error)) {
            Discard();
            return false;
        }
    }
    if (s.audio) {
        AudioTrackSettings a;
        a.codec = format->audio_codec != AV_CODEC_ID_NONE ? format->audio_codec : container->audio_codec;
        a.sample_format = format->sample_format;
        a.bitrate = format->audio_bitrate;
        a.sample_rate = sample_rate;
        a.frame_samples = format->frame_samples;
        a.global_header = global_header;
        if (!audio_.Open(context_, a, error)) {
            Discard();
            return false;
        }
        // The track has the final say on the frame size; the table's value remains for a file
        // without audio.
        audio_frame_samples_ = audio_.FrameSamples();
    }

    packet_ = av_packet_alloc();
    if (!packet_) {
        *error = "cannot allocate a packet";
        Discard();
        return false;
    }
    // Containers with AVFMT_NOFILE do their own I/O: pb stays null, which is why later code tests
    // it.
    if (!(container->flags & AVFMT_NOFILE)) {
        const int result = target.Open(path, &context_->pb);
        if (result < 0) {
            *error = "cannot open " + path + ": " + FfmpegError(result);
            Discard();
            return false;
        }
        // Set only after a successful open, so that Discard closes nothing that was never opened.
        target_ = &target;
    }
    const int result = avformat_write_header(context_, nullptr);
    if (result < 0) {
        *error = "cannot write the header of " + path + ": " + FfmpegError(result);
        Discard();
        return false;
    }
    // Counted in ticks of the audio stream's time base, because Drain adds it after rescaling: a
    // delay of 2 gives 7,200 ticks, -1 gives -3,600.
    audio_shift_ = static_cast<int64_t>(s.audio_delay) * 3600;
    write_error_.clear();
    return true;
}

bool OutputFile::WriteVideo(const QueuedFrame& frame) {
    // A missing track counts as success, so callers may send both kinds of data without asking
    // first.
    if (!HasVideo() || Failed()) return !Failed();
    if (video_.Send(frame) < 0) return true;  // this frame is lost, the file is not
    return Drain(video_.Encoder(), video_.Stream(), 0);
}

bool OutputFile::WriteAudio(const uint8_t* pcm) {
    if (!HasAudio() || Failed()) return !Failed();
    if (audio_.Send(pcm) < 0) return true;
    return Drain(audio_.Encoder(), audio_.Stream(), audio_shift_);
}

bool OutputFile::Drain(AVCodecContext* encoder, AVStream* stream, int64_t shift) {
    // A negative result covers both "needs more input" and "fully drained"; either ends the loop
    // normally.
    while (avcodec_receive_packet(encoder, packet_) >= 0) {
        // The muxer may have changed the stream's time base while writing the header, so it is
        // read here for each packet. Example: timestamp 3 at 1/25 becomes 10,800 at 1/90,000.
        av_packet_rescale_ts(packet_, encoder->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        if (shift != 0) {
            // A missing timestamp stays missing, since shifting the marker would turn it into a
            // bogus number. Early packets stop at 0: 1,000 - 3,600 becomes 0.
            if (packet_->pts != AV_NOPTS_VALUE) packet_->pts = std::max<int64_t>(packet_->pts + shift, 0);
            if (packet_->dts != AV_NOPTS_VALUE) packet_->dts = std::max<int64_t>(packet_->dts + shift, 0);
        }
        // The muxer takes over the packet's reference and leaves packet_ blank, ready for the next
        // receive.
        if (!CheckWritten(av_interleaved_write_frame(context_, packet_))) return false;
    }
    return true;
}

// A muxer may refuse one packet (a timestamp pulled back to 0 by the audio
// shift); only a failing output makes the file unwritable.
bool OutputFile::CheckWritten(int result) {
    if (result >= 0 || !context_->pb || context_->pb->error >= 0) return true;
    // Only the first failure is kept, as the later ones merely follow from it.
    if (write_error_.empty()) write_error_ = "cannot write " + std::string(context_->url) + ": " + FfmpegError(context_->pb->error);
    return false;
}

bool OutputFile::Finalise(std::string* error) {
    if (!IsOpen()) return true;
    // Every packet the encoders still hold belongs in the file.
    if (HasVideo() && !Failed() && video_.SendEnd() >= 0) Drain(video_.Encoder(), video_.Stream(), 0);
    if (HasAudio() && !Failed() && audio_.SendEnd() >= 0) Drain(audio_.Encoder(), audio_.Stream(), audio_shift_);
    if (!Failed()) CheckWritten(av_write_trailer(context_));
    // avio_flush returns nothing, so a disk that fills up on the last buffered bytes shows only in
    // pb->error.
    if (!Failed() && context_->pb) {
        avio_flush(context_->pb);
        CheckWritten(context_->pb->error);
    }
    const bool complete = !Failed();
    if (!complete) *error = write_error_;
    audio_.Close();
    AppendLog("close audio\r\n");
    video_.Close();
    AppendLog("close video\r\n");
    Discard();
    return complete;
}

// Safe to repeat, because what is released is also reset to null. The sink is closed before the
// context is freed, since pb is reached through the context; the tracks go first, as their streams
// belong to it.
void OutputFile::Discard() {
    video_.Close();
    audio_.Close();
    if (context_) {
        if (target_ && context_->pb) target_->Close(&context_->pb);
        avformat_free_context(context_);
        context_ = nullptr;
    }
    target_ = nullptr;
    av_packet_free(&packet_);
    if (write_event_) {
        CloseHandle(write_event_);
        write_event_ = nullptr;
    }
}

}  // namespace compressor
