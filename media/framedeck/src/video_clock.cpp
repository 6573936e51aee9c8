/*
 * Paces video in seconds. Synchronise settles a frame's timestamp and predicts the next one, Delay
 * turns the step between two timestamps into a wait corrected by the audio clock, and PacedWaitMs
 * fits a wait to the playback speed. The clocks carry over from call to call, so frames must come
 * in display order.
 */
#include "video_clock.h"

#include <algorithm>

namespace vezevaruri {

double VideoClock::Synchronise(bool hasTimestamp, double timestamp, double frameDuration,
                               int repeatCount) {
    double t = hasTimestamp ? timestamp : 0.0;
    if (t != 0.0)
        clock_ = t;
    else
        t = clock_;
    const double d = frameDuration > 0.0 ? frameDuration : 0.04;
    // A repeated field lengthens the frame by half a frame each.
    clock_ += d + repeatCount * d * 0.5;
    return t;
}

double VideoClock::Delay(double current, bool audioOpened, double audioClock, bool normalSpeed) {
    double delay = current - last_timestamp_;
    // A step backwards, of zero or of a second and more counts as a jump: going from 1.08 to 5.0
    // repeats the previous wait.
    if (delay <= 0.0 || delay >= 1.0) delay = last_delay_;
    last_delay_ = delay;
    last_timestamp_ = current;
    if (!audioOpened) return delay;
    const double diff = normalSpeed ? current - audioClock : 0.0;
    return std::max(0.0, delay + diff);
}

void VideoClock::Reset(double t) {
    clock_ = t;
    last_timestamp_ = t;
    last_delay_ = 0.0;
}

int PacedWaitMs(int delayMs, float speed) {
    int d = int(delayMs * (1.0 / speed));
    const double cap = 40.0 / speed;
    if (d >= cap) d = int(cap);
    return d;
}

}  // namespace vezevaruri
