// The clip players' per-player playback state, kept apart from the players in
// one process-wide map: the media player's callbacks get only the player id
// and find the state there.
#pragma once

#include <afx.h>

#include <atomic>
#include <map>

#include "framedeck/DEruzir.h"

// Receives every video frame of a clip player; the pixels are valid only
// during the call (the receiver copies them).
typedef void (*FrameSink)(int width, int height, const BYTE* pixels);

// Frames counted on the decoding thread and reset on the UI thread: an int
// both may touch at once, copied as its value.
class FrameCounter {
public:
    FrameCounter(int value = 0) : value_(value) {}
    FrameCounter(const FrameCounter& other) : value_(other.value_.load(std::memory_order_relaxed)) {}
    FrameCounter& operator=(const FrameCounter& other) { return *this = int(other); }
    FrameCounter& operator=(int value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator int() const { return value_.load(std::memory_order_relaxed); }
    void Add(int n) { value_.fetch_add(n, std::memory_order_relaxed); }

private:
    std::atomic<int> value_;
};

struct PlayState {
    int open_attempts = 0;            // failed start_editor calls of the current Open
    CString path;                     // the clip or source being played
    FrameCounter position = 0;        // video frames since the last Open, Stop or loop restart
    int volume = 100;                 // last volume given to SetVolume
    bool loop = false;                // restart the clip when it ends
    HWND notify_window = nullptr;     // told of seeks (copy of the owner window)
    bool audio = true;                // play the clip's sound on the default output
    int width = 1920;                 // output size handed to the sink
    int height = 1080;
    int format = VIDEO_FMT_BGR8;      // output pixel format (a VIDEO_FMT)
    FrameSink frame_sink = nullptr;   // receives every video frame
};

typedef std::map<int, PlayState> PlayStateMap;

// The process-wide map from player id to state. It comes into being with the
// first player and goes after the last one, whatever the order in which the
// program's static objects are built.
PlayStateMap& PlayStates();
