/*
 * Records video frames and PCM into an output file through two sides joined by a bounded queue and
 * an audio buffer. Callers' threads check and hand over data in PutVideoFrame and PutAudioData;
 * the encode thread wakes on it, writes one video frame per step and then lets CatchUpAudio bring
 * the sound up to the picture's time. A frame may carry a new file name, which closes the current
 * file and opens the next between two frames. StopCapture drains the queue before it finalises the
 * file, and ReleaseCompressor ends the object.
 */
#include "media_compressor.h"

#include "compressor_log.h"
#include "delay_setting.h"
#include "library_state.h"
#include "output_formats.h"

#include <libqcap.h>

#include <chrono>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace compressor {

namespace {
constexpr int kBgra = 28;  // FFmpeg's number of the lossless AVI input format
}

// The deleter does nothing because the default disk target is not owned here, while one passed to
// SetOutputTarget is shared.
MediaCompressor::MediaCompressor() : target_(&DiskOutputTarget(), [](OutputTarget*) {}) {
    LIBQCAP_INIT_ALL();
    AppendLog("create compressor succeed\r\n");
    processor_.start_process();
    // Comes last: from here on the microphone can reach this object, so the processor must already
    // be running.
    SetLiveCompressor(this);
}

MediaCompressor::~MediaCompressor() = default;

void MediaCompressor::SetOutputTarget(std::shared_ptr<OutputTarget> target) {
    std::lock_guard<std::mutex> hold(output_lock_);
    target_ = std::move(target);
}

// ---- parameters and the output file ---------------------------------------

AVPixelFormat MediaCompressor::InputFormatFor(int formatIndex) const {
    // Producers call this holding lock_ rather than output_lock_, which is why lossless_ is
    // atomic.
    return formatIndex == kFormatAvi && lossless_ ? static_cast<AVPixelFormat>(kBgra) : AV_PIX_FMT_YUV420P;
}

void MediaCompressor::StoreParams(int formatIndex, const char* path) {
    // A null or empty path keeps the one stored before.
    if (path && *path) path_ = path;
    format_index_ = formatIndex;
    input_format_ = InputFormatFor(formatIndex);
}

void MediaCompressor::SetParams(int formatIndex, const char* path) {
    {
        std::lock_guard<std::mutex> hold(output_lock_);
        if (!initialised_) {
            StoreParams(formatIndex, path);
            return;
        }
    }
    // Shown after output_lock_ is released, since the box blocks until it is dismissed and would
    // hold up the encode thread.
    MessageBoxW(nullptr, L"请在调用Init之前调用SetParams函数！\n参数设置失败，使用默认参数。", L"Error", MB_OK);
}

HRESULT MediaCompressor::Init(void* user, int width, int height, bool audio, bool video, int reserved) {
    std::lock_guard<std::mutex> hold(output_lock_);
    // A second call succeeds without looking at its arguments; the open file stays as it is.
    if (initialised_) return S_OK;
    const HRESULT result = OpenOutput(user, width, height, audio, video, reserved);
    if (SUCCEEDED(result)) {
        std::lock_guard<std::mutex> producers(lock_);
        // PutVideoFrame checks frame lengths against this, under lock_ alone.
        producer_geometry_ = {width, height, input_format_};
    }
    return result;
}

HRESULT MediaCompressor::OpenOutput(void* user, int width, int height, bool audio, bool video, int reserved) {
    reserved_ = reserved;
    audio_enabled_ = audio;
    video_enabled_ = video;
    user_ = user;
    width_ = width;
    height_ = height;
    closed_ = false;
    compressor::ResetAudioRing();

    OutputSettings settings;
    settings.format_index = format_index_;
    settings.path = path_;
    settings.width = width;
    settings.height = height;
    settings.audio = audio;
    settings.video = video;
    settings.bitrate = bitrate_;
    settings.sample_rate = sample_rate_;
    settings.lossless = lossless_;
    settings.hardware_encoder = hardware_encoder_;
    settings.input_format = input_format_;
    settings.audio_delay = audio_delay_;
    std::string error;
    // On failure initialised_ and video_ready_ stay false, so the encode thread discards frames
    // instead of writing them.
    if (!output_.Open(settings, *target_, &error)) {
        AppendLogF("init compressor failed: %s", error.c_str());
        closed_ = true;
        return E_FAIL;
    }
    const int samples = output_.AudioFrameSamples();
    audio_frame_samples_ = samples;
    SetAudioFrameSizing(samples);
    // Exactly one encoder frame, the unit in which CatchUpAudio takes PCM from the buffer.
    audio_frame_.resize(static_cast<size_t>(FrameBytes(samples)));
    video_ready_ = true;
    initialised_ = true;
    AppendLog("init compressor succeed\r\n");
    return S_OK;
}

// Does nothing and reports success when no file is open, so both SwitchFile and StopCapture can
// call it unconditionally.
bool MediaCompressor::CloseOutput() {
    if (!initialised_) return true;
    initialised_ = false;
    video_ready_ = false;
    std::string error;
    const bool complete = output_.Finalise(&error);
    if (!complete) AppendLogF("the recording could not be written completely: %s", error.c_str());
    closed_ = true;
    return complete;
}

// ---- recording -------------------------------------------------------------

HRESULT MediaCompressor::StartCapture(const char* path, int formatIndex, int width, int height, int lossless,
                                      bool video, bool audio, int bitrate, int sampleRate, int reserved1,
                                      int reserved2, bool hardwareEncoder) {
    (void)reserved1;
    (void)reserved2;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (started_) {
            AppendLog("start capture refused: a recording is running\r\n");
            return E_FAIL;
        }
    }
    {
        // These must be stored before the geometry below is worked out, because InputFormatFor
        // reads lossless_, and before Init, which passes them to the output.
        std::lock_guard<std::mutex> hold(output_lock_);
        bitrate_ = bitrate;
        sample_rate_ = sampleRate;
        lossless_ = lossless != 0;
        hardware_encoder_ = hardwareEncoder;
        audio_delay_ = LoadAudioDelay(audio_delay_);
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.Clear();
        audio_.Allocate(kAudioBufferBytes);
        producer_geometry_ = {width, height, InputFormatFor(formatIndex)};
        started_ = true;
        running_ = true;
        stop_thread_ = false;
        audio_arrived_ = false;
        failed_ = false;
    }
    // Without a path no output is opened here: the thread still runs, and frames are discarded
    // until one that names a file makes SwitchFile open it.
    if (path && *path) {
        SetParams(formatIndex, path);
        if (FAILED(Init(nullptr, width, height, audio, video, 31))) {
            std::lock_guard<std::mutex> hold(lock_);
            started_ = false;
            running_ = false;
            audio_.Free();
            return E_FAIL;
        }
    }
    // Started last, so a failed Init leaves no thread to join.
    thread_ = std::thread(&MediaCompressor::EncodeThread, this);
    return S_OK;
}

// Refuses new data first, then lets the thread finish, then closes the file. Without a running
// recording it still closes a file that Init alone has opened.
HRESULT MediaCompressor::StopCapture() {
    bool was_started;
    {
        std::lock_guard<std::mutex> hold(lock_);
        was_started = started_;
        running_ = false;
        stop_thread_ = true;
    }
    wake_.notify_all();
    // The encode thread writes what is queued, then ends; the file is
    // finalised only after its last frame.
    if (thread_.joinable()) thread_.join();

    HRESULT result = S_OK;
    {
        std::lock_guard<std::mutex> hold(output_lock_);
        if (!CloseOutput()) result = E_FAIL;
    }
    uint64_t dropped;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (failed_) result = E_FAIL;
        // Read before Clear, which sets the count back to zero.
        dropped = queue_.Dropped();
        queue_.Clear();
        audio_.Free();
        started_ = false;
    }
    if (dropped > 0)
        AppendLogF("%llu video frames dropped: the encoder fell behind", static_cast<unsigned long long>(dropped));
    if (was_started) processor_.reset_process();
    return result;
}

size_t MediaCompressor::FrameGeometryBytes(const FrameGeometry& geometry) {
    if (geometry.width <= 0 || geometry.height <= 0) return 0;
    // Size of a picture without row padding: 1920 x 1080 takes 3,110,400 bytes as YUV420P and
    // 8,294,400 as BGRA. A negative error code turns into a huge size_t, so the caller's length
    // check rejects the frame.
    return static_cast<size_t>(av_image_get_buffer_size(geometry.format, geometry.width, geometry.height, 1));
}

HRESULT MediaCompressor::PutVideoFrame(const BYTE* frame, int length, const char* newFile, int newFormat,
                                       int newWidth, int newHeight, int flag, bool, bool, int, int, int value1,
                                       int value2) {
    const bool switching = newFile && *newFile;
    FrameGeometry geometry;
    {
        std::unique_lock<std::mutex> hold(lock_);
        // Frames outside a recording are ignored and count as success.
        if (!running_) return S_OK;
        if (length <= 0 || !frame || failed_) return E_FAIL;
        if (switching && (!FindOutputFormat(newFormat) || newWidth <= 0 || newHeight <= 0)) return E_FAIL;
        // A frame that opens a new file is measured by the size and format it announces, not by
        // those of the current file.
        geometry = switching ? FrameGeometry{newWidth, newHeight, InputFormatFor(newFormat)} : producer_geometry_;
        if (static_cast<size_t>(length) < FrameGeometryBytes(geometry)) return E_FAIL;
        wake_.wait(hold, [&] { return !throttle_ || queue_.Size() <= kMaxQueuedFrames || !running_; });
    }
    // Copied without holding lock_, so a large frame does not stall the encode thread. The
    // recording may stop meanwhile, hence the second look at running_ below.
    std::unique_ptr<QueuedFrame> copy = CopyFrame(frame, length);
    if (!copy) return E_FAIL;
    if (switching)
        copy->next_file = FileSwitch{newFormat, newFile, newWidth, newHeight, flag, value1, value2};
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!running_) return S_OK;
        // Changed in the same locked step as the push, so the frames behind this one are checked
        // against the new size.
        if (switching) producer_geometry_ = geometry;
        // A full queue drops the frame, yet the caller gets S_OK; the loss shows only in the
        // dropped count.
        queue_.Push(std::move(copy));
    }
    wake_.notify_all();
    return S_OK;
}

HRESULT MediaCompressor::PutAudioData(const BYTE* pcm, int length, const char*, int, int, int, int, bool, bool, int,
                                      int, int, int) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!running_) return S_OK;
        if (length <= 0 || !pcm || failed_) return E_FAIL;
        // A buffer that does not fit is refused whole, before the processor has seen any of it.
        if (audio_.Size() + static_cast<size_t>(length) > audio_.Capacity()) return E_FAIL;
    }
    HRESULT result = S_OK;
    if (processing_) {
        // Guards processor_ and processed_, which lock_ does not cover. It is taken before lock_.
        std::lock_guard<std::mutex> one_producer(processing_lock_);
        // Until an output has been opened the encoder's frame size is unknown, so 1024 samples are
        // assumed.
        processed_.resize(static_cast<size_t>(FrameBytes(audio_frame_samples_ > 0 ? audio_frame_samples_.load() : 1024)));
        processor_.put_frame(const_cast<BYTE*>(pcm), length);
        // Take all the processor has: one piece a call would leave the
        // recording's audio further behind real time with every buffer.
        long got;
        while ((got = processor_.get_frame(processed_.data(), static_cast<long>(processed_.size()))) > 0) {
            // Locked per piece, so the encode thread can take audio between two pieces.
            std::lock_guard<std::mutex> hold(lock_);
            if (!audio_.Append(processed_.data(), static_cast<size_t>(got))) result = E_FAIL;
            audio_arrived_ = true;
        }
    } else {
        std::lock_guard<std::mutex> hold(lock_);
        if (!audio_.Append(pcm, static_cast<size_t>(length))) result = E_FAIL;
        audio_arrived_ = true;
    }
    wake_.notify_all();
    return result;
}

// ---- the encode thread -----------------------------------------------------

void MediaCompressor::EncodeThread() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            // Sleeps until there is work: no polling.
            wake_.wait(hold, [&] { return !queue_.Empty() || audio_arrived_ || stop_thread_; });
            // A stop request alone does not end the loop; the queue must be empty too, so frames
            // accepted before the stop are still processed.
            if (stop_thread_ && queue_.Empty()) break;
            // Cleared before the step, not after it: audio that arrives during EncodeNext sets it
            // again and the next wait returns at once.
            audio_arrived_ = false;
        }
        EncodeNext();
    }
    // The audio that belongs to the video written so far.
    CatchUpAudio();
}

HRESULT MediaCompressor::EncodeNext() {
    // This method is also part of the public interface, so an outside call could otherwise overlap
    // with the encode thread's step.
    std::lock_guard<std::mutex> one_step(step_lock_);
    std::unique_ptr<QueuedFrame> frame;
    {
        std::lock_guard<std::mutex> hold(lock_);
        frame = queue_.Pop();
    }
    if (frame) {
        wake_.notify_all();  // room for a throttled producer
        // Must run before output_lock_ is taken below, because SwitchFile locks it itself. The
        // same frame is then written as the first of the new file.
        if (frame->next_file) SwitchFile(*frame->next_file);
        std::lock_guard<std::mutex> hold(output_lock_);
        // Frames that arrive while no file is open are dropped here.
        if (video_ready_ && output_.HasVideo() && !output_.WriteVideo(*frame)) OnWriteFailure();
    }
    CatchUpAudio();
    return E_FAIL;
}

void MediaCompressor::SwitchFile(const FileSwitch& next) {
    // Audio up to the last picture still belongs to the old file, so it is written before that
    // file closes.
    CatchUpAudio();
    std::lock_guard<std::mutex> hold(output_lock_);
    if (!CloseOutput()) OnWriteFailure();
    StoreParams(next.format, next.path.c_str());
    // The new file gets both audio and video, whatever the recording began with; bitrate, sample
    // rate and encoder choice carry over.
    if (FAILED(OpenOutput(nullptr, next.width, next.height, true, true, 31))) OnWriteFailure();
}

// Encodes audio until it has caught up with the video (or, without video, all
// that is buffered). While recording it waits for audio that is still to come;
// once stopping it takes only what is there.
void MediaCompressor::CatchUpAudio() {
    for (;;) {
        size_t bytes;
        {
            std::lock_guard<std::mutex> hold(output_lock_);
            if (!video_ready_ || !output_.HasAudio() || output_.Failed()) return;
            // With video at 40 ms and audio at 0, frames of 1024 samples at 44,100 Hz (about 23 ms
            // each) move audio to 23 and then 46 ms, where the loop ends.
            if (output_.HasVideo() && output_.VideoTimeMs() <= output_.AudioTimeMs()) return;
            bytes = audio_frame_.size();
            bool taken;
            {
                std::lock_guard<std::mutex> producers(lock_);
                taken = audio_.TakeFront(audio_frame_.data(), bytes);
            }
            if (taken) {
                if (!output_.WriteAudio(audio_frame_.data())) OnWriteFailure();
                continue;
            }
            if (!output_.HasVideo()) return;
        }
        // output_lock_ is free by now, so SetParams or SetOutputTarget need not wait while this
        // thread sleeps.
        std::unique_lock<std::mutex> hold(lock_);
        if (!running_) return;
        // No further video is taken until audio arrives, so the queue has to absorb the frames
        // meanwhile. After 200 ms at the latest the loop checks everything afresh.
        wake_.wait_for(hold, std::chrono::milliseconds(200),
                       [&] { return audio_.Size() >= bytes || !running_; });
    }
}

// Call with output_lock_ held, as it reads the output's error text. Only the first failure is
// logged; from then on both producers return E_FAIL, and so does StopCapture.
void MediaCompressor::OnWriteFailure() {
    std::lock_guard<std::mutex> hold(lock_);
    if (failed_) return;
    failed_ = true;
    AppendLogF("recording failed: %s", output_.Error().empty() ? "the output could not be opened" : output_.Error().c_str());
}

// ---- the rest of the interface ---------------------------------------------

HRESULT MediaCompressor::SetRingFlag() {
    // The qualified name picks the library-wide function; unqualified, the method would call
    // itself without end.
    compressor::SetRingFlag();
    return S_OK;
}

HRESULT MediaCompressor::ResetAudioRing() {
    compressor::ResetAudioRing();
    return S_OK;
}

HRESULT MediaCompressor::ClearVideoThrottle() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        throttle_ = false;
    }
    wake_.notify_all();
    return S_OK;
}

HRESULT MediaCompressor::SetAudioProcessing(int on) {
    // PutAudioData reads this once per call, so a change applies from the next buffer.
    processing_ = on != 0;
    return S_OK;
}

HRESULT MediaCompressor::ReleaseCompressor() {
    ForgetLiveCompressor(this);  // waits for a microphone call using this object
    // Joins the encode thread, which must have ended before the object and its std::thread member
    // are destroyed.
    StopCapture();
    processor_.stop_process();
    // The object is gone after this line, so nothing below may touch a member.
    delete this;
    return S_OK;
}

size_t MediaCompressor::QueuedFrames() {
    std::lock_guard<std::mutex> hold(lock_);
    return queue_.Size();
}

// Meaningful while recording: StopCapture logs the count and then resets it.
uint64_t MediaCompressor::DroppedFrames() {
    std::lock_guard<std::mutex> hold(lock_);
    return queue_.Dropped();
}

}  // namespace compressor
