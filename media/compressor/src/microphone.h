// The microphone: the first audio capture device that opens, in capture slot
// 48, delivering 40 ms buffers of 16-bit stereo PCM at 44,100 Hz. Each buffer
// goes to the live compressor and to the level meter.
#pragma once

namespace compressor {

// Opens (unless open) and starts the microphone; true.
bool StartMicrophone();
// Stops and closes it; the levels keep their last values.
void EndMicrophone();

int LeftLevel();
int RightLevel();

}  // namespace compressor
