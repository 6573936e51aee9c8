// What the library keeps once per process: the live compressor that the
// microphone feeds, the audio frame sizing of the last opened output, and the
// audio ring's flag and write position.
#pragma once

#include <functional>

namespace compressor {

class MediaCompressor;

// The newest compressor becomes the live one.
void SetLiveCompressor(MediaCompressor* compressor);

// Forgets `compressor` when it is the live one; returns after a microphone
// call that is using it has finished.
void ForgetLiveCompressor(MediaCompressor* compressor);

// Runs `use` with the live compressor, if there is one; the compressor cannot
// be forgotten (and so destroyed) meanwhile.
void UseLiveCompressor(const std::function<void(MediaCompressor&)>& use);

// Audio frame sizing: samples per encoder frame, bytes per encoder frame
// (samples x 4) and the size of the audio ring (4,000 encoder frames).
struct AudioFrameSizing {
    int samples = 0;
    int bytes = 0;
    int ring_bytes = 0;
};
void SetAudioFrameSizing(int samples);
AudioFrameSizing CurrentAudioFrameSizing();

// The audio ring is never activated (its state stays inactive): the flag and
// the write position are kept, nothing reads them, and writes are refused.
constexpr int kRingInactive = -2;
void SetRingFlag();
void ResetAudioRing();  // write position 0, flag cleared
bool RingFlag();
int RingWritePosition();

}  // namespace compressor
