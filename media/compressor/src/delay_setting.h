// "delay.ini" in the current directory: one decimal integer, the shift of the
// audio timestamps in units of 3,600 ticks of the audio stream's time base.
#pragma once

#include <cstdint>

namespace compressor {

// Reads the shift; an empty file gets `current` written into it, and a file
// that cannot be opened leaves `current` as it is.
int16_t LoadAudioDelay(int16_t current);

}  // namespace compressor
