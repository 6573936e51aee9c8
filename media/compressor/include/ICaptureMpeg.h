// MediaCompressor-2_x64.dll: records video frames and microphone sound into a
// media file (MPG, WMV, MP4, MOV, AVI or MKV) and measures the microphone.
//
// Recording: CreateCompressor hands out an ICaptureMpeg; StartCapture opens
// the file (or SetParams and Init open it later); PutVideoFrame and
// PutAudioData feed it from any thread (the microphone feeds the newest
// compressor by itself); StopCapture finalises the file; ReleaseCompressor
// destroys the object.
//
// Video frames are planar YUV 4:2:0 (width * height * 3 / 2 bytes), or
// 4-byte BGRA pixels for lossless AVI. Audio is 16-bit interleaved stereo PCM.
// Results: 0 (S_OK) or E_FAIL; the library appends its log lines to "log.txt"
// in the current directory and reads the audio time shift from "delay.ini".
#pragma once

#include <windows.h>

#ifdef MEDIACOMPRESSOR_BUILD
#define MEDIACOMPRESSOR_API __declspec(dllexport)
#else
#define MEDIACOMPRESSOR_API __declspec(dllimport)
#endif

// Output formats (the format index of SetParams and StartCapture).
enum {
    COMPRESSOR_FORMAT_MPG = 0,  // MPEG program stream: MPEG-2 video, MP2 audio
    COMPRESSOR_FORMAT_WMV = 1,  // ASF: WMV8 video, WMA v2 audio
    COMPRESSOR_FORMAT_MP4 = 2,  // MP4: H.264 video, AAC audio
    COMPRESSOR_FORMAT_MOV = 3,  // QuickTime: MPEG-4 Part 2 video, AAC audio (default name "OutPut.flv")
    COMPRESSOR_FORMAT_AVI = 4,  // AVI: MPEG-2 video (FFV1 when lossless), PCM audio
    COMPRESSOR_FORMAT_MKV = 5,  // Matroska: H.264 video, AC-3 audio
};

class ICaptureMpeg {
public:
    // Opens the output file and its encoders for the format set with SetParams.
    // 0 (also when already open) or E_FAIL (a log line says why).
    virtual HRESULT Init(void* user, int width, int height, bool audio, bool video, int reserved) = 0;
    // Format and output path for the next Init; refused with a message box
    // while a file is open.
    virtual void SetParams(int formatIndex, const char* path) = 0;
    virtual HRESULT SetRingFlag() = 0;
    virtual HRESULT ResetAudioRing() = 0;
    virtual HRESULT ClearVideoThrottle() = 0;
    // Microphone clean-up (noise gate, level control) on or off; on by default.
    virtual HRESULT SetAudioProcessing(int on) = 0;
    // Starts a recording; with a path the file is opened at once. E_FAIL when
    // a recording runs already or the file or an encoder cannot be opened.
    virtual HRESULT StartCapture(const char* path, int formatIndex, int width, int height, int lossless,
                                 bool video, bool audio, int bitrate, int sampleRate, int reserved1,
                                 int reserved2, bool hardwareEncoder) = 0;
    // Encodes what is queued and finalises the file; E_FAIL when the file
    // could not be written completely.
    virtual HRESULT StopCapture() = 0;
    // Queues a copy of one frame; with `newFile` the frame starts a new output
    // file of format `newFormat` and size newWidth x newHeight. E_FAIL for a
    // missing or too short frame and after a write failure. When the encoder
    // falls behind, frames beyond the queue's bound are dropped (and counted in
    // the log) rather than kept.
    virtual HRESULT PutVideoFrame(const BYTE* frame, int length, const char* newFile, int newFormat,
                                  int newWidth, int newHeight, int flag, bool, bool, int, int,
                                  int value1, int value2) = 0;
    // Appends 16-bit stereo PCM; the further arguments are not used.
    virtual HRESULT PutAudioData(const BYTE* pcm, int length, const char*, int, int, int, int, bool, bool,
                                 int, int, int, int) = 0;
    // One step of the encode thread.
    virtual HRESULT EncodeNext() = 0;
    // Stops a recording still running, then destroys the object.
    virtual HRESULT ReleaseCompressor() = 0;
    // No output file is open.
    virtual bool IsClosed() = 0;

protected:
    ~ICaptureMpeg() = default;  // ReleaseCompressor destroys
};

extern "C" {

// A new recording object; it becomes the one the microphone feeds.
MEDIACOMPRESSOR_API ICaptureMpeg* CreateCompressor();

// Opens the first microphone that can be opened and starts it. The argument
// is not used. Always true.
MEDIACOMPRESSOR_API bool AudioStart(int reserved);

// Stops and closes the microphone.
MEDIACOMPRESSOR_API void AudioEnd();

// Levels of the microphone in dB relative to an RMS of 10 (about 67 at full
// scale), measured on every fourth buffer; INT_MIN for digital silence.
MEDIACOMPRESSOR_API int GetVolumeInLeft();
MEDIACOMPRESSOR_API int GetVolumeInRight();

// The library's audio ring is never activated: -2.
MEDIACOMPRESSOR_API int WriteAudioFrame(const BYTE* pcm, int length);
}
