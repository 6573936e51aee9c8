/*
 * Connects OutputTarget to FFmpeg's file I/O through one stateless object shared by its callers;
 * each open file's state lives in the caller's AVIOContext.
 */
#include "output_target.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace compressor {

namespace {

class DiskTarget final : public OutputTarget {
public:
    int Open(const std::string& url, AVIOContext** io) override {
        return avio_open2(io, url.c_str(), AVIO_FLAG_READ_WRITE, nullptr, nullptr);
    }
    void Close(AVIOContext** io) override { avio_closep(io); }
};

}  // namespace

OutputTarget& DiskOutputTarget() {
    static DiskTarget target;
    return target;
}

}  // namespace compressor
