// Shared pieces of the player tests: generated media, a callback recorder and
// waiting helpers.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framedeck/DEruzir.h"

namespace playertest {

// Media written once per test program into its working folder.
struct Media {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static const char* const kClip;        // mpeg4 AVI, 25 frames at 25 fps
    static const char* const kLongClip;    // mpeg4 AVI, 100 frames
    static const char* const kAvClip;      // mpeg4 + AAC in MP4, 50 frames
    static const char* const kAvBFrames;   // the same with B-frames: the decoder holds a picture back
    static const char* const kTone;        // 1 s of 48 kHz stereo PCM in WAV
    static const char* const kBigBlocks;   // 14 s of PCM in 48,000-sample packets
    static const char* const kStill;       // one PNG picture
    static const char* const kH264;        // H.264 MP4, 25 frames
    static const char* const kNotMedia;    // text
    static const char* const kCutHeader;   // the first 200 bytes of kLongClip
    static const char* const kCutBody;     // the first half of kLongClip
    static const char* const kEncrypted;   // kClip encrypted with the default key
    static bool Write(std::string* error);
};

// AES-128-CBC with PKCS#7 padding, as the "crypto" protocol reads it.
bool EncryptFile(const std::string& from, const std::string& to, const std::string& keyHex,
                 const std::string& ivHex);

// Index of the frame a YUV picture's luma belongs to (see testmedia::FrameLuma).
int FrameIndexOfLuma(int luma);

// Records what a player hands to its callbacks.
struct Recorder {
    std::mutex lock;
    std::vector<int> frames;        // frame index of each video frame (from its first byte)
    std::vector<long> lengths;      // byte length of each video frame
    std::vector<DWORD> threads;     // thread of each video frame
    std::atomic<int> video{0};
    std::atomic<int> audio_blocks{0};
    std::atomic<long long> audio_bytes{0};
    std::atomic<int> next_calls{0};
    std::atomic<bool> closed{false};  // set after stop_editor returned
    std::atomic<int> after_close{0};  // callbacks that came later anyway
    std::string answer;               // what the playlist callback returns; "" ends (set under lock)
    std::string reply;                // the copy handed to the player
    bool yuyv = true;                 // frames are VIDEO_FMT 1 (else the index is not read)

    void Register(vezevaruri::DEruzir& player);
    std::vector<int> Frames();
    std::vector<long> Lengths();
    std::vector<DWORD> Threads();
    void Clear();

    static int OnFrame(int id, FRAME_TYPE type, BYTE* data, long length, void* user);
    static char* OnNext(int id, long& startFrame, long& endFrame, FRAME_TYPE& type, void* user);
};

// Waits until the playlist has ended and the player let go of its source,
// then joins it: every callback has returned.
bool WaitForPlaylistEnd(vezevaruri::DEruzir& player, Recorder& recorder);

// Waits up to `seconds` for the condition; true when it came.
bool WaitFor(const std::function<bool()>& condition, double seconds = 30);
void SleepMs(int ms);

}  // namespace playertest
