// MPEG audio files written byte by byte for the parser tests: frames with
// chosen headers, VBR header frames and the tags around the audio. Sizes and
// offsets are worked out here, apart from the parser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp3bytes {

typedef std::vector<uint8_t> Bytes;

struct FrameSpec {
    int version = 3;       // header bits: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int layer = 3;         // 1, 2 or 3
    int kbps = 128;
    int sampleRate = 44100;
    bool padding = false;
    bool mono = false;
};

// The frame size by the standards' formula.
int FrameBytes(const FrameSpec& f);
// The four header bytes.
Bytes Header(const FrameSpec& f);
// One frame: its header and a body of `fill` bytes (no sync patterns).
Bytes Frame(const FrameSpec& f, uint8_t fill = 0x11);
// `count` frames one after another.
Bytes Frames(const FrameSpec& f, int count);

// A frame carrying a Xing ("Xing" or "Info") header with the fields whose
// values are not negative, and a LAME tag when lame is not empty.
Bytes XingFrame(const FrameSpec& f, const char* id, long frames, long bytes, bool toc, long quality,
                const std::string& lame = "");
// A frame carrying a VBRI header with `entries` + 1 table entries of 2 bytes.
Bytes VbriFrame(const FrameSpec& f, uint32_t bytes, uint32_t frames, int entries);

Bytes Id3v1(bool v11);
// An ID3v2 tag of `payload` bytes (10-byte header, optional 10-byte footer).
Bytes Id3v2(int major, int revision, int payload, bool footer);
Bytes ApeTag(int version, int items, bool header);
Bytes Lyrics3v2(int fieldBytes);
Bytes Lyrics3v1(int lyricBytes);
// A MusicMatch tag; version "3.00" has the 7868-byte metadata section, later
// versions take metadataBytes.
Bytes MusicMatch(const std::string& version, int imageBytes, int metadataBytes, bool header);

void Append(Bytes& to, const Bytes& more);

// The test's own reading of a frame header (false for no valid header).
bool ReadHeader(const uint8_t* p, FrameSpec* f);
// Offsets of the frames of a plain MP3 from `from`, each found right after the
// one before, stopping at the first place that holds no frame or at `end`.
std::vector<size_t> WalkFrames(const Bytes& file, size_t from, size_t end);

}  // namespace mp3bytes
