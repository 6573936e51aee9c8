// Songs encoded by the cross-built ffmpeg.exe (MP3 through LAME, MPEG-1 layer II
// through FFmpeg's mp2 encoder), from tones it generates itself.
#pragma once

#include <string>

namespace testsongs {

// ffmpeg.exe as a Windows path.
std::string FfmpegPath();
// Runs ffmpeg.exe with the arguments; its output (standard error) into *log.
bool RunFfmpeg(const std::string& arguments, std::string* log);
// A stereo tone song: 440 Hz on the left, 880 Hz on the right unless given,
// encoded with the codec options (e.g. "-c:a libmp3lame -b:a 128k").
bool EncodeToneSong(const std::string& path, double seconds, int sampleRate, const std::string& codecOptions,
                    double leftHz = 440.0, double rightHz = 880.0, bool mono = false);

// A song from an aevalsrc expression ("left|right" for stereo).
bool EncodeExpressionSong(const std::string& path, const std::string& expression, const std::string& layout,
                          double seconds, int sampleRate, const std::string& codecOptions);

}  // namespace testsongs
