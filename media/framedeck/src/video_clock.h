// The clocks that pace a playing source's video: the predicted timestamp of
// the next frame and the wait before showing a frame.
#pragma once

namespace vezevaruri {

class VideoClock {
public:
    // Timestamp in seconds of a frame: its own when it has one (not 0), else
    // the predicted one. `frameDuration` is one frame's length in seconds; a
    // value that is not above 0 (a decoder without a time base) falls back to
    // 1/25 s so the clock never becomes NaN or infinite.
    double Synchronise(bool hasTimestamp, double timestamp, double frameDuration, int repeatCount);

    // Wait in seconds before the frame with timestamp `current`, measured
    // against the audio clock when `audioClock` is given (>= 0).
    double Delay(double current, bool audioOpened, double audioClock, bool normalSpeed);

    void Reset(double t);

    double clock() const { return clock_; }

private:
    double clock_ = 0;          // predicted timestamp of the next frame
    double last_timestamp_ = 0;
    double last_delay_ = 0.04;
};

// Wait in milliseconds before the next frame at playback `speed`: the delay
// scaled by 1/speed, capped at 40 ms / speed, truncated.
int PacedWaitMs(int delayMs, float speed);

}  // namespace vezevaruri
