// Test media written with FFmpeg's encoders, so that no test downloads or
// commits a media file. Video frame i is a flat picture whose luma encodes i
// (see FrameLuma), so seeks and pacing can be checked exactly after decoding;
// audio is a sine tone per channel.
#pragma once

#include <string>

namespace testmedia {

struct ClipRecipe {
    std::string video_codec = "mpeg4";  // FFmpeg encoder name; empty: no video
    int width = 320;
    int height = 240;
    int fps = 25;
    int frames = 25;
    int b_frames = 0;  // B-frames between references: the decoder then holds a picture back
    std::string audio_codec;  // FFmpeg encoder name; empty: no audio
    int sample_rate = 44100;
    int channels = 2;
    double left_hz = 440.0;
    double right_hz = 880.0;
    double audio_seconds = 0.0;  // 0: as long as the video (or 1 s without video)
};

// Luma of every pixel of frame `index` (distinct for the first 32 frames,
// 7 luma steps apart, so codec noise cannot confuse neighbours).
int FrameLuma(int index);

// Writes the clip; the container follows from the file extension.
bool WriteClip(const std::string& path, const ClipRecipe& form, std::string* error);

}  // namespace testmedia
