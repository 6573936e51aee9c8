// Opening a source: start_editor's body, and releasing it again.
#include <cstdio>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "hw_device_list.h"
#include "library_state.h"
#include "media_input.h"
#include "ndi_sources.h"
#include "pixel_formats.h"
#include "player_core.h"
#include "source_path.h"

namespace vezevaruri {

namespace {

// Packets of every stream count towards this limit, not just video ones, so a file whose video
// begins late cannot hold Start for long.
constexpr int kPreviewPacketLimit = 99;
// Spare bytes after a picture: some scaler paths write a little past the end.
constexpr int kPicturePadding = 64;

}  // namespace

// The event resets itself after one successful wait and starts out signalled, so it works as a
// lock that is free at first and has one holder at a time.
PlayerCore::PlayerCore() : decoder_lock_(CreateEventW(nullptr, FALSE, TRUE, nullptr)) {
    RegisterPlayer(this);
}

PlayerCore::~PlayerCore() {
    Stop();
    UnregisterPlayer(this);
    CloseHandle(decoder_lock_);
}

// The frame callback is stored twice: decode_callback_ is the one the playlist thread decodes
// with, frame_callback_ goes to the output and the preview. StartLocked hands the latter to the
// new output, so registration belongs before Start.
int PlayerCore::RegisterCallbacks(NEXT_MEDIA_CALLBACK next, FRAME_DATA_CALLBACK frame, void* user) {
    next_ = next;
    decode_callback_ = frame;
    frame_callback_ = frame;
    user_ = user;
    return 0;
}

int PlayerCore::RegisterDropCallback(DROP_FRAME_CALLBACK drop, void* user) {
    drop_ = drop;
    drop_user_ = user;
    return 0;
}

// Returns 0 on success, -1 when the source cannot be opened and -4 while a playlist switch is
// under way. The work is split into two locked parts with the preview's callback between them.
int PlayerCore::Start(const StartRequest& request) {
    if (request.path.empty()) return -1;
    if (switching_ && !request.force) return -4;
    // During Restart state_ already reads kStopped while the next source is still to be opened, so
    // switching_ has to be tested as well.
    if (state_ != kStopped || switching_)
        StopEditor();
    else
        JoinPlaylist();  // a playlist that ended by itself
    std::unique_ptr<PlaybackOutput> closing;  // let go after the lock below
    AVFrame* preview = nullptr;
    {
        std::lock_guard<std::mutex> guard(lifecycle_);
        // A preview is made only if running has not been asked for yet, and never on a forced
        // start.
        const bool wantPreview = wanted_ != kRunning && !request.force;
        // StartLocked leaves what it had opened in the members when it fails, and TeardownLocked
        // releases it. The output is kept in closing, which was declared before the guard and is
        // therefore destroyed after the lock is let go.
        if (StartLocked(request, wantPreview ? &preview : nullptr) < 0) {
            av_frame_free(&preview);
            closing = TeardownLocked();
            return -1;
        }
    }
    // The preview's callback runs without the lock: it may call the player.
    if (preview) {
        // The shared pointer copied under the lock keeps the delivery alive through the callback,
        // even if that callback stops the player.
        std::shared_ptr<FrameDelivery> delivery;
        FRAME_DATA_CALLBACK callback = nullptr;
        {
            std::lock_guard<std::mutex> guard(lifecycle_);
            delivery = delivery_;
            callback = frame_callback_;
        }
        // An empty frame means that a picture was decoded but could not be converted: Start still
        // succeeds, and the callback is not run.
        if (delivery && callback && preview->data[0])
            delivery->Deliver(preview, nullptr, nullptr, callback, id_, user_);
        av_frame_free(&preview);
    }
    // The lock was free during the preview, so the player may have been stopped meanwhile; the
    // thread must not start for a closed source.
    std::lock_guard<std::mutex> guard(lifecycle_);
    if (state_ != kStopped) StartPlaylistThread();
    return 0;
}

// Start and Restart call this with lifecycle_ held and run TeardownLocked if it returns -1. A null
// preview means that none is wanted.
int PlayerCore::StartLocked(const StartRequest& request, AVFrame** preview) {
    // A range of -1 to -1, which Restart passes when the playlist names no frames, gets through; a
    // start of 100 with the end left at -1 is refused.
    if (request.end_frame < request.start_frame) return -1;

    // Restart copies this for the next playlist entry and replaces just the path, range, audio
    // device, rectangle and force flag.
    request_ = request;
    request_.rect = nullptr;  // the caller's rectangle is kept in rect_
    id_ = request.id;
    path_ = request.path;
    play_ = request.play;
    target_ = request.target;
    if (request.rect) rect_ = *request.rect;
    out_width_ = request.out_width;
    out_height_ = request.out_height;
    format_ = request.format;
    audio_device_ = request.audio_device;
    still_picture_ = IsStillPicture(request.path);
    // The same object plays one source after another, so seek targets, end marks and leftover
    // audio of the last one must go before the new one is opened.
    frame_target_ = -1;
    time_target_ = -1;
    first_timestamp_ = -1;
    has_first_timestamp_ = false;
    end_timestamp_ = -1;
    seek_issued_ = false;
    seek_pending_paused_ = -1;
    video_drained_ = audio_drained_ = false;
    carry_.Clear();
    video_index_ = audio_index_ = -1;

    if (play_) {
        auto output = std::make_unique<PlaybackOutput>(target_, frame_callback_, id_, user_);
        output->set_speed(speed_);
        output->set_volume(volume_);
        // The output is fully built before the lock is taken, so whoever reads output_ under it
        // sees either none or a configured one.
        std::lock_guard<std::mutex> guard(output_lock_);
        output_ = std::move(output);
    }

    SourceName source = ClassifySource(path_, true);
    network_ = source.kind == SourceKind::kNetwork;
    if (network_) {
        // A network source is read from where the discovery layer lists it.
        std::string url;
        if (!ResolveNetworkSource(source.open_name, &url)) {
            std::fprintf(stderr, "network source \"%s\" is not in sight\n", source.open_name.c_str());
            return -1;
        }
        // From here on the address is opened like any other media; network_ remembers the origin
        // for the duration check below.
        source = SourceName{SourceKind::kMedia, url};
    }
    if (OpenInput(source, &input_) < 0) return -1;
    // Music files may carry cover art, which FFmpeg lists as a video stream. Judging by the
    // extension keeps that picture from being played as video.
    audio_only_ = IsAudioOnly(source.open_name);

    video_index_ = audio_only_ ? -1 : LastStreamOf(input_, AVMEDIA_TYPE_VIDEO);
    audio_index_ = LastStreamOf(input_, AVMEDIA_TYPE_AUDIO);
    if (video_index_ < 0 && audio_index_ < 0) return -1;
    if (OpenDecoders() < 0) return -1;
    if (audio_index_ < 0) audio_device_ = -1;

    duration_ms_ = DurationMs(input_);
    if (video_index_ >= 0) {
        const AVStream* stream = input_->streams[video_index_];
        frame_rate_ = RoundedFrameRate(stream);
        // Only a source lacking both a frame count and a duration is refused; one of the two is
        // enough.
        total_frames_ = TotalVideoFrames(input_, stream, frame_rate_);
        // Live network sources state neither a duration nor a frame count.
        if (total_frames_ < 1 && input_->duration == AV_NOPTS_VALUE && !still_picture_ && !network_)
            return -1;
    }

    if (video_decoder_) {
        // A size below 1 means the decoder's own. request_ keeps the original value, so after a
        // switch the next clip gets its own size too.
        if (out_width_ < 1) out_width_ = video_decoder_->width;
        if (out_height_ < 1) out_height_ = video_decoder_->height;
        const AVPixelFormat format = PixelFormatOf(format_);
        // Alignment 1 leaves no gaps between rows. For BGR24 at 1920 x 1080 this gives 6,220,800
        // bytes, and with the padding each pool buffer takes 6,220,864.
        picture_bytes_ = av_image_get_buffer_size(format, out_width_, out_height_, 1);
        if (format == AV_PIX_FMT_NONE || picture_bytes_ <= 0) return -1;
        picture_pool_ = av_buffer_pool_init(size_t(picture_bytes_) + kPicturePadding, nullptr);
        delivery_ = std::make_shared<FrameDelivery>();
        delivery_->Configure(format_, out_width_, out_height_);
    }
    if (video_index_ >= 0) {
        const int64_t start = input_->streams[video_index_]->start_time;
        // Streams can start at a negative timestamp, so -1 alone does not prove that the start is
        // unknown; the flag beside it does.
        first_timestamp_ = start == AV_NOPTS_VALUE ? -1 : start;
        has_first_timestamp_ = start != AV_NOPTS_VALUE;
    }

    // A pause asked for before the start is kept; any other wish leads to running.
    state_ = wanted_ == kPaused ? kPaused : kRunning;
    // A start of 0 or less needs no seek, as the input has just been opened. An end of 0 is a real
    // end frame, while a negative one leaves end_timestamp_ at -1.
    if (request.start_frame > 0) SeekFrameLocked(request.start_frame);
    if (request.end_frame >= 0) end_timestamp_ = FrameToTimestamp(request.end_frame);

    if (output_) {
        if (state_ == kPaused) output_->Pause();
        if (audio_index_ >= 0) {
            // A missing audio decoder does not fail the start: the message is printed and the
            // video is still set up.
            if (audio_decoder_)
                output_->SetUpAudio(audio_device_ == -1, volume_);
            else
                std::fprintf(stderr, "Couldn't find audio decoder!!!!!!!\n");
        }
        if (video_index_ >= 0 && video_decoder_) {
            const AVStream* stream = input_->streams[video_index_];
            // At 25 frames per second this is 0.04 s. The decoder's time base may be 0, a case
            // VideoClock replaces with 0.04 s.
            const double frameDuration = frame_rate_ > 0 ? 1.0 / frame_rate_ : av_q2d(video_decoder_->time_base);
            output_->SetUpVideo(format_, out_width_, out_height_, delivery_, av_q2d(stream->time_base),
                                frameDuration, rect_.right - rect_.left, rect_.bottom - rect_.top);
        }
    }

    // This comes last because the conversion needs the picture pool and output size set above.
    // Without a video stream the preview stays null and the start succeeds.
    if (preview && video_index_ >= 0 && !(*preview = DecodePreviewFrame())) return -1;
    return 0;
}

// Whatever is created here stays in the members even on failure, for TeardownLocked to free.
int PlayerCore::OpenDecoders() {
    packet_ = av_packet_alloc();
    decoded_ = av_frame_alloc();
    if (!packet_ || !decoded_) return -1;

    if (video_index_ >= 0) {
        AVStream* stream = input_->streams[video_index_];
        const AVCodecID codecId = stream->codecpar->codec_id;
        const AVCodec* standard = avcodec_find_decoder(codecId);
        // Gives back a context that is not opened yet, or null: avcodec_free_context also clears
        // the pointer. The packet time base tells the decoder the unit of the timestamps it
        // receives.
        auto newContext = [&](const AVCodec* codec) {
            AVCodecContext* context = avcodec_alloc_context3(codec);
            if (context && avcodec_parameters_to_context(context, stream->codecpar) < 0)
                avcodec_free_context(&context);
            if (context) context->pkt_timebase = stream->time_base;
            return context;
        };
        if (NvidiaAdapter()) {
            // NVIDIA's decoders for H.264 and MPEG-2 where the build has them.
            const AVCodec* nvidia = nullptr;
            if (codecId == AV_CODEC_ID_H264) nvidia = avcodec_find_decoder_by_name("h264_cuvid");
            // MPEG-2 with profile 0 is left to the standard decoder.
            if (codecId == AV_CODEC_ID_MPEG2VIDEO && stream->codecpar->profile != 0)
                nvidia = avcodec_find_decoder_by_name("mpeg2_cuvid");
            if (nvidia) {
                video_decoder_ = newContext(nvidia);
                // A failed open clears video_decoder_, which is what lets the standard decoder
                // have its turn below. hw_ stays null on this whole branch, so ConvertPicture
                // skips Retrieve.
                if (video_decoder_ && avcodec_open2(video_decoder_, nvidia, nullptr) < 0)
                    avcodec_free_context(&video_decoder_);
            }
            if (!video_decoder_ && standard) {
                video_decoder_ = newContext(standard);
                if (video_decoder_ && avcodec_open2(video_decoder_, standard, nullptr) < 0)
                    avcodec_free_context(&video_decoder_);
            }
            if (!video_decoder_) return -1;
        } else {
            video_decoder_ = newContext(standard);
            if (!video_decoder_) return -1;
            // HwDecoding gets the context unopened, since hardware has to be chosen before
            // avcodec_open2; the check after SetUpDecoder makes sure that it was opened.
            hw_ = std::make_unique<HwDecoding>(stream, video_decoder_, standard);
            std::string error;
            if (hw_->SetUpDecoder(&error) < 0) {
                if (!error.empty()) av_log(nullptr, AV_LOG_ERROR, "%s\n", error.c_str());
                return -1;
            }
            if (!avcodec_is_open(video_decoder_)) return -1;
        }
    }

    if (audio_index_ >= 0) {
        AVStream* stream = input_->streams[audio_index_];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        // An unknown audio codec leaves audio_decoder_ null and is no error, but a known one that
        // fails to open is.
        if (codec) {
            audio_decoder_ = avcodec_alloc_context3(codec);
            if (!audio_decoder_ || avcodec_parameters_to_context(audio_decoder_, stream->codecpar) < 0)
                return -1;
            audio_decoder_->pkt_timebase = stream->time_base;
            if (avcodec_open2(audio_decoder_, codec, nullptr) < 0) return -1;
        }
    }
    return 0;
}

AVFrame* PlayerCore::DecodePreviewFrame() {
    // The two results are kept apart: decoded without a picture means that a frame came out but
    // could not be converted, which must not fail the start.
    AVFrame* picture = nullptr;
    bool decoded = false;
    auto receive = [&] {
        if (avcodec_receive_frame(video_decoder_, decoded_) < 0) return;
        picture = ConvertPicture(decoded_);
        av_frame_unref(decoded_);
        decoded = true;
    };
    for (int packets = 0; packets < kPreviewPacketLimit && !decoded; ++packets) {
        if (av_read_frame(input_, packet_) < 0) break;
        if (packet_->stream_index == video_index_) {
            avcodec_send_packet(video_decoder_, packet_);
            receive();
        }
        av_packet_unref(packet_);
    }
    // A decoder that works on several frames at once holds its first pictures
    // back until it has more input: a still's only picture comes out on draining.
    // The flush below makes the decoder take packets again.
    if (!decoded && avcodec_send_packet(video_decoder_, nullptr) >= 0) receive();
    if (!decoded) return nullptr;
    // Back to the start for playback.
    if (input_->pb) {
        avio_seek(input_->pb, 0, SEEK_SET);
        avio_flush(input_->pb);
    }
    av_seek_frame(input_, video_index_, 0, AVSEEK_FLAG_ANY);
    avcodec_flush_buffers(video_decoder_);
    // A picture the scaler could not make still counts as shown: an empty frame.
    return picture ? picture : av_frame_alloc();
}

// Makes a new picture in the output format and size, owned by the caller, or returns null if any
// step fails. DecodePreviewFrame releases the decoded frame itself.
AVFrame* PlayerCore::ConvertPicture(AVFrame* decoded) {
    if (hw_ && hw_->Retrieve(decoded) < 0) return nullptr;  // the frame is dropped
    // A frame still in device memory has no planes that the scaler could read.
    if (HwDecoding::IsHardwareFrame(decoded)) return nullptr;
    const AVPixelFormat outFormat = PixelFormatOf(format_);
    // The context is reused while sizes and formats stay the same and replaced when the stream
    // changes them, so the returned pointer has to be stored again.
    scaler_ = sws_getCachedContext(scaler_, decoded->width, decoded->height, AVPixelFormat(decoded->format),
                                   out_width_, out_height_, outFormat, SWS_FAST_BILINEAR, nullptr,
                                   nullptr, nullptr);
    if (!scaler_ || !picture_pool_) return nullptr;
    AVFrame* picture = av_frame_alloc();
    if (!picture) return nullptr;
    picture->format = outFormat;
    picture->width = out_width_;
    picture->height = out_height_;
    // The buffer belongs to the picture from here on, and freeing the picture returns it to the
    // pool.
    picture->buf[0] = av_buffer_pool_get(picture_pool_);
    if (!picture->buf[0] ||
        av_image_fill_arrays(picture->data, picture->linesize, picture->buf[0]->data, outFormat,
                             out_width_, out_height_, 1) < 0) {
        av_frame_free(&picture);
        return nullptr;
    }
    sws_scale(scaler_, decoded->data, decoded->linesize, 0, decoded->height, picture->data,
              picture->linesize);
    // Scaling writes pixels only, so the timing needed for display is carried over by hand.
    picture->pts = decoded->best_effort_timestamp;
    picture->repeat_pict = decoded->repeat_pict;
    return picture;
}

// Needs lifecycle_ held and copes with a half-finished start, as FFmpeg's free functions accept
// null. The caller gets the output to destroy after unlocking, since its threads may be in
// callbacks that call the player.
std::unique_ptr<PlaybackOutput> PlayerCore::TeardownLocked() {
    // The state changes before the decoder is waited for, so PlaylistLoop, which tests it between
    // steps, ends rather than decoding on.
    state_ = kStopped;
    if (output_) output_->MarkQuitting();
    AcquireDecoder();
    avcodec_free_context(&video_decoder_);
    avcodec_free_context(&audio_decoder_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    avformat_close_input(&input_);
    av_packet_free(&packet_);
    av_frame_free(&decoded_);
    carry_.Clear();
    converter_.Reset();
    // Pictures still held elsewhere stay valid: the pool's memory goes when the last of its
    // buffers is returned.
    av_buffer_pool_uninit(&picture_pool_);
    if (hw_) {
        // The decoding object goes before the device list is emptied.
        hw_.reset();
        HwDeviceList::Shared().FreeAll();
    }
    std::unique_ptr<PlaybackOutput> output;
    {
        std::lock_guard<std::mutex> guard(output_lock_);
        output = std::move(output_);
    }
    ReleaseDecoder();
    return output;
}

}  // namespace vezevaruri
