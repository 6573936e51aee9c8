// From libmad's fixed-point samples to the 16-bit stereo the sound buffer
// plays: rounding, the volume and the track choice.
#pragma once

#include <mad.h>
#include <windows.h>

namespace engine {

// Track modes of the player.
enum TrackMode { kTrackLeft = 0, kTrackRight = 1, kTrackStereo = 2 };

// One sample with 28 fraction bits to 16 bits: rounded, clipped, scaled by
// volume percent (truncated) and limited to -32,768 ... 32,767.
short ScaleSample(mad_fixed_t sample, int volume);

// Writes little-endian left/right 16-bit pairs for one decoded frame of
// `channels` channels and `samples` samples into out (4 bytes a sample at
// most). In dual-track mode both channels are kept; otherwise mode 0 puts the
// left channel on both sides, mode 1 the right one (the only one of a
// single-channel frame), mode 2 keeps stereo, and any other mode writes
// nothing. Returns the bytes written.
DWORD ConvertFrame(const mad_fixed_t* const* channelSamples, int channels, int samples, int volume, int trackMode,
                   bool dualTrack, BYTE* out);

}  // namespace engine
