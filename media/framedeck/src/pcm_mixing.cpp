// Mixing two buffers of 16-bit PCM.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framedeck/DEruzir.h"

namespace vezevaruri {

namespace {

int16_t SampleAt(const BYTE* buffer, long offset) {
    int16_t sample;
    std::memcpy(&sample, buffer + offset, sizeof sample);
    return sample;
}

// Truncates towards zero and keeps the low 16 bits, as a 16-bit store would.
int Wrap16(float value) { return int16_t(uint16_t(int64_t(value))); }

}  // namespace

int DEruzir::mix_audio_buffer(BYTE* a, long aLength, BYTE* b, long bLength, BYTE* out, long& outLength,
                              float gainA, float gainB, float gainOut) {
    for (long i = 0; i < aLength || i < bLength; i += 2) {
        const bool hasA = i + 1 < aLength;
        const bool hasB = i + 1 < bLength;
        if (!hasA && !hasB) break;  // a trailing odd byte is not a sample
        const int sa = hasA ? Wrap16(SampleAt(a, i) * gainA) : 0;
        const int sb = hasB ? Wrap16(SampleAt(b, i) * gainB) : 0;
        const int mixed = hasA && hasB ? std::clamp(sa + sb, -32768, 32767) : (hasA ? sa : sb);
        const int16_t result = int16_t(Wrap16(float(mixed) * gainOut));
        std::memcpy(out + outLength, &result, sizeof result);
        outLength += 2;
    }
    return 0;
}

}  // namespace vezevaruri
