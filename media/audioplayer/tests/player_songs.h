// The songs the player tests play, written once per test program into its
// working folder (and the dual-track second file under D:).
#pragma once

#include <string>

namespace songs {

// 3 s stereo: 440 Hz left, 880 Hz right (MP3, and stored as "tone.xm").
extern const char kTone[];
extern const char kToneStored[];
// 20 s stereo, the same tones.
extern const char kLong[];
// 10 s: left 440 Hz for 5 s, then 660 Hz; right 880 Hz.
extern const char kStep[];
// 3 s single channel at 440 Hz.
extern const char kMono[];
// 6 s main file of a dual-track song (440/880) whose second file holds 330/550.
extern const char kDual[];
extern const wchar_t kDualSecond[];
// Frames for 200.9 s (not decodable; for measuring only).
extern const char kLong200[];

// Writes them all; false with a message when something failed.
bool WriteAll(std::string* error);
// Runs QelXmConvert.exe (beside the test program) with the arguments.
int RunConverter(const std::wstring& arguments);

}  // namespace songs
