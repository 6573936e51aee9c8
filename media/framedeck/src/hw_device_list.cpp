/*
 * Keeps one reference to each hardware device under a unique name and hands out further references
 * to it. A device enters either through CreateDefault or through a text description, and is later
 * found by type or by name. Each caller owns the reference it receives, so a device stays alive
 * for its users even after FreeAll drops the list's own. The helpers ending in Locked expect the
 * caller to hold the lock, which is not recursive.
 */
#include "hw_device_list.h"

#include <cstdio>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace vezevaruri {

namespace {
// FFmpeg's own wording of the message.
constexpr char kInvalidDevice[] = "Invalid device specifi" "cation \"%s\": %s\n";
}  // namespace

HwDeviceList& HwDeviceList::Shared() {
    static HwDeviceList list;
    return list;
}

// Joins the type's name to the lowest free number: with cuda0 taken, the next is cuda1. When all
// 1000 numbers are taken the name is empty.
std::string HwDeviceList::DefaultNameLocked(AVHWDeviceType type) const {
    const char* typeName = av_hwdevice_get_type_name(type);
    for (int index = 0; index < 1000; ++index) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%d", typeName ? typeName : "", index);
        if (!FindByNameLocked(name)) return name;
    }
    return std::string();
}

// The pointer leads into the vector, so it is good only while the lock is held and nothing is
// added.
const HwDeviceList::Entry* HwDeviceList::FindByNameLocked(const std::string& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

AVBufferRef* HwDeviceList::RefByType(AVHWDeviceType type, std::string* name) {
    std::lock_guard<std::mutex> guard(lock_);
    const Entry* found = nullptr;
    int count = 0;
    for (const Entry& e : entries_) {
        if (e.type == type) {
            found = &e;
            ++count;
        }
    }
    // With two devices of one type the choice would be arbitrary, so the caller gets null as if
    // there were none.
    if (count != 1) return nullptr;
    if (name) *name = found->name;
    return av_buffer_ref(found->device);
}

AVBufferRef* HwDeviceList::RefByName(const std::string& name, AVHWDeviceType* type) {
    std::lock_guard<std::mutex> guard(lock_);
    const Entry* e = FindByNameLocked(name);
    if (!e) return nullptr;
    if (type) *type = e->type;
    return av_buffer_ref(e->device);
}

AVBufferRef* HwDeviceList::CreateDefault(AVHWDeviceType type, std::string* name, int* error) {
    std::lock_guard<std::mutex> guard(lock_);
    AVBufferRef* device = nullptr;
    const int rc = av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0);
    if (rc < 0) {
        if (error) *error = rc;
        return nullptr;
    }
    Entry entry{DefaultNameLocked(type), type, device};
    if (name) *name = entry.name;
    entries_.push_back(entry);
    // The reference from creation stays with the list; the caller gets a second one.
    return av_buffer_ref(device);
}

// Cuts the text at its separators. In "cuda=gpu:1,a=b" the type is cuda, the name gpu, the device
// string 1 and the option a set to b.
int HwDeviceList::CreateFromDescription(const std::string& text) {
    auto invalid = [&](const char* why) {
        av_log(nullptr, AV_LOG_ERROR, kInvalidDevice, text.c_str(), why);
        return AVERROR(EINVAL);
    };
    const size_t typeEnd = text.find_first_of("=:@");
    const std::string typeName = text.substr(0, typeEnd);
    const AVHWDeviceType type = av_hwdevice_find_type_by_name(typeName.c_str());
    if (type == AV_HWDEVICE_TYPE_NONE) return invalid("unknown device type");

    // Held until the entry is added, so no other thread can take the name between the check and
    // the insertion.
    std::lock_guard<std::mutex> guard(lock_);
    size_t pos = typeEnd;
    std::string name;
    if (pos != std::string::npos && text[pos] == '=') {
        const size_t nameEnd = text.find_first_of(":@", pos + 1);
        name = text.substr(pos + 1, nameEnd == std::string::npos ? std::string::npos : nameEnd - pos - 1);
        if (FindByNameLocked(name)) return invalid("named device already exists");
        // Now at the ':' or '@' after the name, or npos when the text ends there.
        pos = nameEnd;
    } else {
        name = DefaultNameLocked(type);
    }

    AVBufferRef* device = nullptr;
    int rc = 0;
    if (pos == std::string::npos) {
        rc = av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0);
    } else if (text[pos] == ':') {
        const std::string rest = text.substr(pos + 1);
        const size_t comma = rest.find(',');
        const std::string deviceString = rest.substr(0, comma);
        AVDictionary* options = nullptr;
        if (comma != std::string::npos &&
            av_dict_parse_string(&options, rest.c_str() + comma + 1, "=", ",", 0) < 0) {
            av_dict_free(&options);
            return invalid("failed to parse options");
        }
        // An empty device string, as in "cuda:", becomes null, which asks FFmpeg for its default
        // device.
        rc = av_hwdevice_ctx_create(&device, type, deviceString.empty() ? nullptr : deviceString.c_str(),
                                    options, 0);
        av_dict_free(&options);
    } else if (text[pos] == '@') {
        const Entry* source = FindByNameLocked(text.substr(pos + 1));
        if (!source) return invalid("invalid source device name");
        // The new device is derived from one already in the list, which stays there under its own
        // name.
        rc = av_hwdevice_ctx_create_derived(&device, type, source->device, 0);
    } else {
        return invalid("parse error");
    }
    if (rc < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Device creation failed: %d.\n", rc);
        return rc;
    }
    entries_.push_back(Entry{name, type, device});
    return 0;
}

void HwDeviceList::FreeAll() {
    std::lock_guard<std::mutex> guard(lock_);
    for (Entry& e : entries_) av_buffer_unref(&e.device);
    entries_.clear();
}

int HwDeviceList::Count() {
    std::lock_guard<std::mutex> guard(lock_);
    return int(entries_.size());
}

}  // namespace vezevaruri
