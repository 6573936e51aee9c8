// Where an output file's bytes go. Recordings write files; the interface lets
// the same muxing run against other byte sinks (a size-limited memory file
// stands in for a full disk in the tests).
#pragma once

#include <string>

struct AVIOContext;

namespace compressor {

class OutputTarget {
public:
    virtual ~OutputTarget() = default;
    // Opens `url` (UTF-8) for writing and reading back; an FFmpeg error code.
    virtual int Open(const std::string& url, AVIOContext** io) = 0;
    // Flushes and closes what Open opened.
    virtual void Close(AVIOContext** io) = 0;
};

// Files on disk, through FFmpeg's file protocol.
OutputTarget& DiskOutputTarget();

}  // namespace compressor
