// Shared pieces of the clip player tests: generated clips, a frame sink that
// records what it gets, and waiting.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace cliptest {

// Clips written once per test program into its working folder.
struct Clips {
    static const char* const kShort;      // 25 frames of 320 x 240, luma encodes the index
    static const char* const kLong;       // 100 such frames
    static const char* const kWithSound;  // 50 such frames with AAC sound
    static const char* const kOddWidth;   // 25 frames of 318 x 180
    static const char* const kNotMedia;   // a text file
    static bool Write(std::string* error);
};

// A clip of `width` x `height` whose left half is `left` and right half
// white, written with ffmpeg.exe ("0x404040", "black", ...).
bool WriteHalfWhiteClip(const std::string& path, int width, int height, const std::string& left,
                        std::string* error);

// Index of the frame whose luma a pixel has (see testmedia::FrameLuma).
int FrameIndexOfLuma(int luma);

// What one sink call got: the size and the first row (width x 2 bytes, which
// every format the players deliver has at least).
struct SinkFrame {
    int width = 0;
    int height = 0;
    std::vector<BYTE> first_row;
    int position = -1;  // the watched player's position at the call (see WatchPositionOf)
};

class SinkRecord {
public:
    void Add(int width, int height, const BYTE* pixels, int position = -1);
    std::vector<SinkFrame> Frames() const;
    int Count() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::vector<SinkFrame> frames_;
};

// A frame sink that records into Recorded(), with the position of the player
// last given to WatchPositionOf.
void RecordingSink(int width, int height, const BYTE* pixels);
SinkRecord& Recorded();
void WatchPositionOf(int playerId);

// Waits up to `seconds` for the condition; true when it came.
bool WaitFor(const std::function<bool()>& condition, double seconds = 30);

// The lines of the trace log in the working folder, without their line ends.
std::vector<std::string> TraceLogLines();

}  // namespace cliptest
