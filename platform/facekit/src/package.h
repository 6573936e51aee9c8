// The kit's package format (see facekit.h): a 12-byte header, a payload of tagged
// records, zero padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace facekit {

enum class PackageType : uint16_t {
    Setup = 1,
    FaceModel = 2,
    Beauty = 3,
    Prop = 4,
    Companion = 5,
    Null = 6,
};

struct Record {
    std::string tag;  // four characters
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// A parsed package. The records point into the bytes given to Parse, which the
// caller keeps alive.
class Package {
public:
    // False (and an empty package) for a wrong magic or version, an unknown type,
    // or a payload or record that runs past the end.
    bool Parse(const void* bytes, size_t size);

    PackageType Type() const { return type_; }
    const std::vector<Record>& Records() const { return records_; }
    // The first record with the tag, or null.
    const Record* Find(const char* tag) const;

private:
    PackageType type_ = PackageType::Null;
    std::vector<Record> records_;
};

// Little-endian reading of record data, bounds-checked: a read past the end
// fails the reader and yields 0.
class RecordReader {
public:
    RecordReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    explicit RecordReader(const Record& r) : RecordReader(r.data, r.size) {}

    uint8_t U8();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    // n raw bytes, or null when fewer are left.
    const unsigned char* Bytes(size_t n);
    void Skip(size_t n) { Bytes(n); }

    bool Ok() const { return ok_; }
    size_t Left() const { return size_ - at_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace facekit
