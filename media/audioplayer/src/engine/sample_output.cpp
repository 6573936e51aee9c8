/*
 * Turns decoded fixed-point samples into interleaved 16-bit stereo bytes. ConvertFrame picks the
 * source channel for each side, then passes the samples one by one through ScaleSample.
 */
#include "engine/sample_output.h"

namespace engine {

short ScaleSample(mad_fixed_t sample, int volume) {
    // Adds half of one 16-bit step before the shift below, in 64 bits so that a sample near the
    // int limit cannot overflow. With 28 fraction bits, 0.5 is 134,217,728; adding 4,096 and
    // shifting by 13 gives 16,384, and volume 50 makes that 8,192.
    long long s = static_cast<long long>(sample) + (1LL << (MAD_F_FRACBITS - 16));
    const long long top = (1LL << MAD_F_FRACBITS) - 1;
    if (s > top) s = top;
    if (s < -(1LL << MAD_F_FRACBITS)) s = -(1LL << MAD_F_FRACBITS);
    int value = static_cast<int>(s >> (MAD_F_FRACBITS + 1 - 16));
    // At full volume the product is the value itself: no floating-point step.
    int scaled = volume == 100 ? value : static_cast<int>(value * (volume * 0.01));
    if (scaled >= 32768) return 32767;
    if (scaled < -32767) return -32768;
    return static_cast<short>(scaled);
}

DWORD ConvertFrame(const mad_fixed_t* const* ch, int channels, int samples, int volume, int trackMode,
                   bool dualTrack, BYTE* out) {
    const bool stereoFrame = channels > 1;
    const mad_fixed_t* left;
    const mad_fixed_t* right;
    if (dualTrack || trackMode == kTrackStereo) {
        left = ch[0];
        right = stereoFrame ? ch[1] : ch[0];
    } else if (trackMode == kTrackLeft) {
        left = right = ch[0];
    } else if (trackMode == kTrackRight) {
        // A single-channel frame fills only its first channel.
        left = right = stereoFrame ? ch[1] : ch[0];
    } else {
        return 0;
    }
    BYTE* p = out;
    for (int i = 0; i < samples; ++i) {
        const short l = ScaleSample(left[i], volume);
        // Equal pointers mean both sides share a channel, so the value is scaled once and reused.
        const short r = left == right ? l : ScaleSample(right[i], volume);
        p[0] = static_cast<BYTE>(l & 0xFF);
        p[1] = static_cast<BYTE>((l >> 8) & 0xFF);
        p[2] = static_cast<BYTE>(r & 0xFF);
        p[3] = static_cast<BYTE>((r >> 8) & 0xFF);
        p += 4;
    }
    return static_cast<DWORD>(p - out);
}

}  // namespace engine
