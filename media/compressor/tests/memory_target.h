// A size-limited file in memory: stands in for a disk that fills up while a
// recording is written.
#pragma once

#include "output_target.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

// Gives FFmpeg an AVIOContext whose Write and Seek callbacks work on a vector. The context holds a
// plain pointer to this object, so the object must outlive it. Data() and Full() are final after
// Close, which pushes out the last buffered bytes.
class MemoryTarget final : public compressor::OutputTarget {
public:
    explicit MemoryTarget(size_t capacity) : capacity_(capacity) {}

    // Ignores the path and starts from an empty file each time. Returns 0 or a negative AVERROR
    // code.
    int Open(const std::string&, AVIOContext** io) override {
        data_.clear();
        position_ = 0;
        full_ = false;
        // The buffer must come from av_malloc because libavformat may free or replace it.
        auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
        *io = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, &Write, &Seek);
        if (!*io) return AVERROR(ENOMEM);
        (*io)->seekable = AVIO_SEEKABLE_NORMAL;
        return 0;
    }

    void Close(AVIOContext** io) override {
        // Flushing comes first: up to 4096 bytes may still wait in the buffer, and they can be the
        // ones that find the disk full. The buffer is then freed through the context, which may
        // hold another one than Open allocated.
        avio_flush(*io);
        av_freep(&(*io)->buffer);
        avio_context_free(io);
    }

    const std::vector<uint8_t>& Data() const { return data_; }
    bool Full() const { return full_; }

private:
    static constexpr int kBufferBytes = 4096;

    static int Write(void* opaque, uint8_t* bytes, int size) {
        auto* self = static_cast<MemoryTarget*>(opaque);
        // A seek may have moved the position past the capacity, where the unsigned subtraction
        // would wrap to a huge room.
        const size_t room = self->position_ < self->capacity_ ? self->capacity_ - self->position_ : 0;
        const size_t taken = std::min(room, static_cast<size_t>(size));
        // Grows only for bytes past the end; after a seek back, a muxer patching its header
        // overwrites in place.
        if (self->data_.size() < self->position_ + taken) self->data_.resize(self->position_ + taken);
        std::copy(bytes, bytes + taken, self->data_.begin() + static_cast<std::ptrdiff_t>(self->position_));
        self->position_ += taken;
        // What fits is kept, as on a real disk. With 2,200 bytes left, a write of 4,096 stores
        // 2,200 and fails with ENOSPC.
        if (taken < static_cast<size_t>(size)) {
            self->full_ = true;
            return AVERROR(ENOSPC);
        }
        return size;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryTarget*>(opaque);
        // AVSEEK_FORCE is a flag that may be mixed into whence. AVSEEK_SIZE asks for the length
        // and moves nothing.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return static_cast<int64_t>(self->data_.size());
            case SEEK_SET: break;
            case SEEK_CUR: offset += static_cast<int64_t>(self->position_); break;
            case SEEK_END: offset += static_cast<int64_t>(self->data_.size()); break;
            default: return AVERROR(EINVAL);
        }
        // Tested while the offset is still signed, since the cast below would make a negative one
        // enormous.
        if (offset < 0) return AVERROR(EINVAL);
        self->position_ = static_cast<size_t>(offset);
        return offset;
    }

    size_t capacity_;
    std::vector<uint8_t> data_;
    size_t position_ = 0;
    bool full_ = false;
};
