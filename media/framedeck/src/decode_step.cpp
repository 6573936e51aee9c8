// The decode step: reads packets until one picture or sound block has been
// produced, and delivers or queues it.
#include <algorithm>

#include "player_core.h"

namespace vezevaruri {

namespace {

// 44,100 samples of 4 bytes each; a longer request is cut to this size.
constexpr long kMaxAudioRequest = 176400;  // one second of the output format
// The wait starts above this count: with 24 entries queued one more is accepted, with 25 the pass
// waits.
constexpr int kQueueLimit = 24;

}  // namespace

bool PlayerCore::Idle(FRAME_DATA_CALLBACK callback, const BYTE* buffer) const {
    // A paused player still works while a seek target is set, so that the seek can finish.
    return (!callback && !buffer) || state_ == kStopped || !input_ ||
           (state_ == kPaused && frame_target_ < 0 && time_target_ < 0);
}

// Runs passes until one has produced what was asked for. On entry kind is the request, on return
// the kind last produced. An audio pull goes on until its buffer is full: with blocks of 3764
// bytes and 8192 wanted, two blocks give 7528, the third adds 664, and its other 3100 bytes stay
// in carry_ for the next pull.
int PlayerCore::DecodeStep(FRAME_TYPE& kind, BYTE* buffer, long& length, FRAME_DATA_CALLBACK callback) {
    if (Idle(callback, buffer)) {
        Sleep(5);
        return 1;
    }
    const FRAME_TYPE requested = kind;
    const bool audioRequest = requested == FRAME_TYPE_AUDIO && buffer;
    PassIo io{&kind, buffer, audioRequest, buffer ? std::min(length, kMaxAudioRequest) : 0, 0, callback};

    // Enough leftover sound answers the pull without decoding anything.
    if (audioRequest && io.wanted > 0 && carry_.size() >= size_t(io.wanted)) {
        length = long(carry_.Take(buffer, size_t(io.wanted)));
        return 0;
    }

    for (;;) {
        AcquireDecoder();
        // The state may have changed while this thread waited for the decoder, so it is tested
        // again.
        if (Idle(callback, buffer)) {
            ReleaseDecoder();
            return 1;
        }
        // Remembers the seek count of this pass; Stale compares it later to recognise a seek that
        // came in between.
        io.seeks = seeks_;
        IssuePendingSeek();
        // While a seek is under way pictures are needed even for an audio request, because a
        // picture is what normally completes the seek.
        const FRAME_TYPE request = seek_issued_ ? FRAME_TYPE_ANY : requested;
        io.produced = false;
        if (DecodePass(request, io) < 0) {
            if (audioRequest) {
                // At the end of input a pull still gets the remaining sound, with its shorter
                // length, along with the -2.
                io.copied += long(carry_.Take(buffer + io.copied, size_t(io.wanted - io.copied)));
                length = io.copied;
            }
            ReleaseDecoder();
            return -2;
        }
        ReleaseDecoder();
        if (state_ == kStopped) break;
        // A pass that only decoded a picture before the seek target does not count, and the loop
        // goes on.
        if (frame_target_ < 0 && io.produced) {
            if (!buffer) break;
            if (!(requested == FRAME_TYPE_AUDIO && io.copied < io.wanted)) break;
        }
    }

    if (audioRequest || (buffer && kind != FRAME_TYPE_ANY)) length = io.copied;
    if (output_ && output_->deliver_next == 1 && frame_target_ < 0 && state_ != kStopped) {
        // The frame a seek while paused asked for has been shown: pause again.
        output_->deliver_next = -1;
        seek_pending_paused_ = -1;
        PauseInternal(false);
    }
    return io.result;
}

void PlayerCore::IssuePendingSeek() {
    // A target is sought once; seek_issued_ then stays set until a frame handler or the audio-only
    // branch of DecodePass completes the seek.
    if (seek_issued_ || (frame_target_ < 0 && time_target_ < 0)) return;
    if (time_target_ >= 0) {
        // With stream -1 FFmpeg takes the time in its own base of microseconds, whereas the frame
        // target below is in the video stream's time base.
        av_seek_frame(input_, -1, time_target_, AVSEEK_FLAG_BACKWARD);
    } else if (video_index_ >= 0) {
        // Aims earlier than the target by twice the first timestamp plus seek_offset_, but not
        // below 0. A target of 90,000 with a first timestamp of 1,000 and an offset of 3,000 seeks
        // to 85,000.
        const int64_t to = std::max<int64_t>(
            0, frame_target_ - 2 * std::max<int64_t>(first_timestamp_, 0) - seek_offset_);
        av_seek_frame(input_, video_index_, to, AVSEEK_FLAG_BACKWARD);
    }
    // Flushing drops frames from the old position and lets a decoder that was already drained
    // accept packets again.
    if (video_decoder_) avcodec_flush_buffers(video_decoder_);
    if (audio_decoder_) avcodec_flush_buffers(audio_decoder_);
    video_drained_ = audio_drained_ = false;
    seek_issued_ = true;
}

// Handles at most one picture or sound block. It first asks the decoders for finished frames, then
// reads one packet; a packet of a kind not wanted now is discarded. Returns -2 when the input is
// exhausted and no wanted frame is left, otherwise 0, even if nothing was produced.
int PlayerCore::DecodePass(FRAME_TYPE request, PassIo& io) {
    const bool videoWanted = request != FRAME_TYPE_AUDIO || seek_issued_;
    // After a dropped video packet sound is skipped too, until the callback lets a video packet
    // through.
    const bool audioWanted = request != FRAME_TYPE_VIDEO && !seeking_ && last_drop_ < 1;

    // Frames the decoders still hold from earlier packets come first.
    if (video_decoder_ && videoWanted && ReceiveVideo(io)) return 0;
    if (audio_decoder_ && audioWanted && frame_target_ < 0 && ReceiveAudio(io)) return 0;

    if (av_read_frame(input_, packet_) < 0) {
        // End of input: drain what the decoders hold back; the pictures stay
        // in the video decoder for a later request that wants them.
        if (video_decoder_ && videoWanted) {
            // A null packet starts draining and is sent once; later passes only collect the
            // remaining frames.
            if (!video_drained_) avcodec_send_packet(video_decoder_, nullptr);
            video_drained_ = true;
            if (ReceiveVideo(io)) return 0;
        }
        if (audio_decoder_ && audioWanted) {
            if (!audio_drained_) avcodec_send_packet(audio_decoder_, nullptr);
            audio_drained_ = true;
            if (ReceiveAudio(io)) return 0;
        }
        return -2;
    }

    const int stream = packet_->stream_index;
    if (stream == video_index_ && video_decoder_ && videoWanted) {
        if (drop_) {
            last_drop_ = drop_(id_, frame_position_, drop_user_);
            if (last_drop_ > 0) {
                av_packet_unref(packet_);
                // A dropped packet still advances the position, so the callback sees a new number
                // next time.
                ++frame_position_;
                return 0;
            }
        }
        if (!has_first_timestamp_ && packet_->dts != AV_NOPTS_VALUE) {
            first_timestamp_ = packet_->dts;
            has_first_timestamp_ = true;
        }
        avcodec_send_packet(video_decoder_, packet_);
        av_packet_unref(packet_);
        ReceiveVideo(io);
    } else if (stream == audio_index_ && audioWanted) {
        // Without video no picture can complete a time seek, so the first sound packet does it,
        // and sound queued from the old position is cleared.
        if (audio_only_ && time_target_ >= 0) {
            time_target_ = -1;
            seek_issued_ = false;
            if (output_) output_->audio_queue().Clear();
        }
        if (frame_target_ < 0 && audio_decoder_) {
            avcodec_send_packet(audio_decoder_, packet_);
            av_packet_unref(packet_);
            ReceiveAudio(io);
        }
    }
    av_packet_unref(packet_);
    return 0;
}

bool PlayerCore::ReceiveVideo(PassIo& io) {
    // Needing more input and being fully drained both end here as false. True means a frame was
    // taken out, even if the handler then discards it.
    if (avcodec_receive_frame(video_decoder_, decoded_) < 0) return false;
    HandleVideoFrame(decoded_, io);
    av_frame_unref(decoded_);
    return true;
}

bool PlayerCore::ReceiveAudio(PassIo& io) {
    if (avcodec_receive_frame(audio_decoder_, decoded_) < 0) return false;
    HandleAudioBlock(decoded_, io);
    av_frame_unref(decoded_);
    return true;
}

// A pause lets a seek take the decoder while a pass is under way (and while
// it waits for room in a full queue): what the pass decoded is then from
// before the seek and is dropped.
bool PlayerCore::Stale(const PassIo& io) const { return io.seeks != seeks_; }

namespace {

// Waits while the queue is full and the output takes frames. A seek waiting
// for the decoder ends the wait: the output's own thread may be the seeker.
template <class Full>
bool WaitForRoom(const PlaybackOutput& output, const std::atomic<int>& state, const std::atomic<int>& seeksWaiting,
                 Full full) {
    // Also ends with true when the output quits or the player stops; false means only that a seek
    // is waiting.
    while (!output.quitting() && state != kStopped && full()) {
        if (seeksWaiting > 0) return false;
        Sleep(1);
    }
    return true;
}

}  // namespace

void PlayerCore::HandleVideoFrame(AVFrame* decoded, PassIo& io) {
    if (Stale(io)) return;
    const int64_t ts = decoded->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : decoded->best_effort_timestamp;
    const double seconds = ts * av_q2d(input_->streams[video_index_]->time_base);
    // The seek lands on a key frame at or before the position, so earlier pictures are decoded but
    // withheld. With a target of 90,000, pictures at 84,000 and 87,000 pass silently and the one
    // at 90,000 ends the seek.
    if (frame_target_ >= 0 && ts >= frame_target_) {
        frame_target_ = -1;
        seek_issued_ = false;
        if (output_) output_->Reset(seconds);
        if (state_at_seek_start_ == kPaused) PauseInternal(false);
    }
    // A time seek ends with the first picture decoded after it, without comparing timestamps.
    if (time_target_ >= 0) {
        time_target_ = -1;
        seek_issued_ = false;
        if (output_) output_->Reset(seconds);
    }
    io.produced = true;
    if (frame_target_ < 0) {
        ++frame_position_;
        AVFrame* picture = ConvertPicture(decoded);
        if (picture) {
            const bool deliverNext = output_ && output_->deliver_next == 1;
            if (play_ && output_ && output_->has_video() && !deliverNext) {
                const bool room = WaitForRoom(*output_, state_, seeks_waiting_,
                                              [&] { return output_->video_queue().Count() > kQueueLimit; });
                // A seek during the wait makes this picture outdated, so it must not enter the
                // queue.
                if (!room || Stale(io)) {
                    av_frame_free(&picture);
                    return;
                }
                output_->QueueVideo(picture);
            }
            // An audio pull fills its buffer with sound only.
            BYTE* into = io.audioPull ? nullptr : io.buffer;
            // Bypasses the queue when not playing, when a pull supplied a buffer, or for the
            // single picture shown after a seek while paused.
            if (!play_ || into || deliverNext)
                delivery_->Deliver(picture, into, into ? &io.copied : nullptr, io.callback, id_, user_);
            av_frame_free(&picture);
            *io.kind = FRAME_TYPE_VIDEO;
        }
    }
    // Reaching the end timestamp only sets the step's result to -1; the picture has been handed on
    // by then.
    if (end_timestamp_ >= 0 && decoded->pkt_dts != AV_NOPTS_VALUE && decoded->pkt_dts >= end_timestamp_)
        io.result = -1;
}

void PlayerCore::HandleAudioBlock(AVFrame* decoded, PassIo& io) {
    if (Stale(io)) return;
    AVFrame* block = converter_.Convert(decoded, input_->streams[audio_index_]->time_base);
    if (!block) return;
    BYTE* data = block->data[0];
    // Two channels of 16 bits make 4 bytes per sample, so 941 samples are 3764 bytes.
    const long bytes = block->nb_samples * 4;
    if (play_ && output_ && output_->audio_opened()) {
        const bool room = WaitForRoom(*output_, state_, seeks_waiting_,
                                      [&] { return output_->audio_queue().Count() > kQueueLimit; });
        if (!room || Stale(io)) {
            av_frame_free(&block);
            return;
        }
        output_->QueueAudio(block);
        if (!output_->has_video() && frame_callback_) frame_callback_(id_, FRAME_TYPE_AUDIO, data, bytes, user_);
    } else {
        if (io.callback) io.callback(id_, FRAME_TYPE_AUDIO, data, bytes, user_);
        if (io.buffer) {
            // New sound goes behind the leftover before anything is taken, which keeps the samples
            // in order.
            carry_.Append(data, size_t(bytes));
            io.copied += long(carry_.Take(io.buffer + io.copied, size_t(io.wanted - io.copied)));
        }
    }
    av_frame_free(&block);
    io.produced = true;
    *io.kind = FRAME_TYPE_AUDIO;
}

}  // namespace vezevaruri

namespace vezevaruri {

int PlayerCore::PullFrame(FRAME_TYPE type, BYTE* buffer, long& length) {
    // The step needs a variable to write the delivered kind to; this caller returns only the
    // result code.
    FRAME_TYPE kind = type;
    return DecodeStep(kind, buffer, length, nullptr);
}

FRAME_TYPE PlayerCore::PullAnyFrame(BYTE* buffer, long& length) {
    FRAME_TYPE kind = FRAME_TYPE_ANY;
    // An idle step returns 1 and leaves the kind at ANY, while both -1 and -2 are reported as END.
    return DecodeStep(kind, buffer, length, nullptr) < 0 ? FRAME_TYPE_END : kind;
}

}  // namespace vezevaruri
