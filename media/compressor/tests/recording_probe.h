// Reads recorded files back through FFmpeg, the way ffprobe would: streams,
// codecs, packet counts and times, decoded pictures and sound levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/avutil.h>
}

namespace probe {

struct StreamInfo {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int packets = 0;
    double start = 0;  // seconds: earliest presentation time of a packet
    double end = 0;    // seconds: latest presentation time plus that packet's duration
    int64_t bit_rate = 0;
    int width = 0;
    int height = 0;
    int sample_rate = 0;
    int channels = 0;
    int64_t first_pts = 0;  // in the stream's time base
};

struct FileInfo {
    bool opened = false;
    std::string container;
    std::vector<StreamInfo> streams;

    const StreamInfo* Find(AVMediaType type) const;
};

FileInfo ReadFile(const std::string& path);

// Mean luma of the decoded video frames, in order (at most `frames`).
std::vector<double> DecodedLuma(const std::string& path, int frames);

// Mean-square levels (dBFS) of the left and right channels of the decoded
// sound between `from` and `to` seconds of sound.
struct Levels {
    double left = -200;
    double right = -200;
};
Levels DecodedLevels(const std::string& path, double from, double to);

// Presentation times (seconds) of the first and the last decoded sample
// louder than `threshold` (of full scale) on any channel: where the sound
// really starts and ends, whatever priming the encoder added.
struct Span {
    double first = -1;
    double last = -1;
};
Span SoundSpan(const std::string& path, double threshold);

// Sample frames the decoder hands out for the sound.
int64_t DecodedSamples(const std::string& path);

// The whole file.
std::vector<uint8_t> Bytes(const std::string& path);
bool Contains(const std::vector<uint8_t>& data, const std::vector<uint8_t>& pattern);

// The top-level atom types of a QuickTime/MP4 file, in order.
std::vector<std::string> TopLevelAtoms(const std::string& path);

}  // namespace probe
