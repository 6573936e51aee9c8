// The hardware devices the players decode on, shared by every player of the
// process. Players start, stop and restart on their own threads, so every
// operation takes the list's lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/hwcontext.h>
}

namespace vezevaruri {

class HwDeviceList {
public:
    static HwDeviceList& Shared();

    // A new reference to the device of this type when exactly one exists.
    AVBufferRef* RefByType(AVHWDeviceType type, std::string* name = nullptr);
    // A new reference to the named device; null when there is none.
    AVBufferRef* RefByName(const std::string& name, AVHWDeviceType* type = nullptr);
    // Creates a device of the type under its default name; a new reference
    // to it, or null with *error set to FFmpeg's code.
    AVBufferRef* CreateDefault(AVHWDeviceType type, std::string* name, int* error);
    // Creates a device from "type[=name][:device[,key=value...]]" or
    // "type[=name]@source"; 0 or a negative FFmpeg code (messages to FFmpeg's log).
    int CreateFromDescription(const std::string& text);
    // Releases every device.
    void FreeAll();
    int Count();

private:
    struct Entry {
        std::string name;
        AVHWDeviceType type;
        AVBufferRef* device;
    };
    std::string DefaultNameLocked(AVHWDeviceType type) const;
    const Entry* FindByNameLocked(const std::string& name) const;

    std::mutex lock_;
    std::vector<Entry> entries_;
};

}  // namespace vezevaruri
