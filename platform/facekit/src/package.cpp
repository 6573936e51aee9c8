/*
 * Checks a package's header and cuts its payload into tagged records. Parse walks the payload with
 * a RecordReader, whose multi-byte reads all go through Bytes, the one place where bounds are
 * checked. Failure there is sticky, so callers may read several fields and test Ok once.
 */
#include "package.h"

#include <cstring>

namespace facekit {

namespace {

constexpr size_t kHeaderSize = 12;
constexpr uint16_t kVersion = 1;

uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool Package::Parse(const void* bytes, size_t size) {
    records_.clear();
    type_ = PackageType::Null;
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (p == nullptr || size < kHeaderSize || std::memcmp(p, "QKPK", 4) != 0) return false;
    if (ReadU16(p + 4) != kVersion) return false;
    const uint16_t type = ReadU16(p + 6);
    if (type < uint16_t(PackageType::Setup) || type > uint16_t(PackageType::Null)) return false;
    const uint32_t payload = ReadU32(p + 8);
    // The size check above keeps this subtraction from wrapping. Bytes after the payload are
    // ignored.
    if (payload > size - kHeaderSize) return false;
    std::vector<Record> records;
    RecordReader in(p + kHeaderSize, payload);
    while (in.Left() > 0) {
        const unsigned char* tag = in.Bytes(4);
        const uint32_t length = in.U32();
        const unsigned char* data = in.Bytes(length);
        // Must precede the string below, since tag is null after a failed read.
        if (!in.Ok()) return false;
        records.push_back(Record{std::string(reinterpret_cast<const char*>(tag), 4), data, length});
    }
    type_ = static_cast<PackageType>(type);
    // Stored only once every record has parsed, so a failure midway leaves the package empty.
    records_ = std::move(records);
    return true;
}

const Record* Package::Find(const char* tag) const {
    for (const Record& r : records_) {
        if (r.tag == tag) return &r;
    }
    return nullptr;
}

const unsigned char* RecordReader::Bytes(size_t n) {
    // Comparing with what is left, rather than adding n to at_, cannot overflow.
    if (!ok_ || n > size_ - at_) {
        ok_ = false;
        at_ = size_;
        return nullptr;
    }
    const unsigned char* p = data_ + at_;
    at_ += n;
    return p;
}

uint8_t RecordReader::U8() {
    const unsigned char* p = Bytes(1);
    return p ? p[0] : 0;
}

uint32_t RecordReader::U32() {
    const unsigned char* p = Bytes(4);
    return p ? ReadU32(p) : 0;
}

float RecordReader::F32() {
    const uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace facekit
