// Opening a source with FFmpeg and reading what the player needs to know of it.
#pragma once

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "source_path.h"

namespace vezevaruri {

// Opens the source and reads its stream information; FFmpeg's description of
// it goes to FFmpeg's log. 0, or FFmpeg's negative error code.
int OpenInput(const SourceName& source, AVFormatContext** input);

// Index of the last stream of the type; -1 when there is none.
int LastStreamOf(const AVFormatContext* input, AVMediaType type);

// Average frame rate rounded to two decimals; 0 when the stream states none.
float RoundedFrameRate(const AVStream* stream);

// The frame count the stream states, else duration x frame rate (truncated).
int TotalVideoFrames(const AVFormatContext* input, const AVStream* stream, float frameRate);

// Container duration in milliseconds; 0 when it is not known.
int DurationMs(const AVFormatContext* input);

}  // namespace vezevaruri
