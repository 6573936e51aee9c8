// Hand-built QuickTime atoms for the index relocation tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace atoms {

using Bytes = std::vector<uint8_t>;

inline void Be32(Bytes& out, uint64_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Be64(Bytes& out, uint64_t v) {
    Be32(out, v >> 32);
    Be32(out, v & 0xFFFFFFFFu);
}
inline uint64_t ReadBe(const Bytes& in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | in[at + static_cast<size_t>(i)];
    return v;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An atom with a 32-bit size, or with the 64-bit size form (size field 1).
inline Bytes Atom(const char* type, const Bytes& payload, bool large = false) {
    Bytes out;
    Be32(out, large ? 1 : payload.size() + 8);
    out.insert(out.end(), type, type + 4);
    if (large) Be64(out, payload.size() + 16);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// "stco" (32-bit) or "co64" (64-bit) chunk offset table; `count` may claim
// more entries than it holds.
inline Bytes OffsetTable(bool wide, const std::vector<uint64_t>& offsets, int64_t count = -1) {
    Bytes payload = {0, 0, 0, 0};  // version and flags
    Be32(payload, count < 0 ? offsets.size() : static_cast<uint64_t>(count));
    for (uint64_t o : offsets) wide ? Be64(payload, o) : Be32(payload, o);
    return Atom(wide ? "co64" : "stco", payload);
}

inline Bytes Moov(const Bytes& table, bool large = false) {
    const Bytes stbl = Atom("stbl", table);
    const Bytes trak = Atom("trak", Atom("mdia", Atom("minf", stbl)));
    return Atom("moov", Cat({Atom("mvhd", Bytes(20, 0)), trak}), large);
}

inline Bytes Ftyp() {
    Bytes payload = {'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm', 'm', 'p', '4', '1'};
    return Atom("ftyp", payload);
}

// Media data whose byte at position i (inside the atom's payload) is i % 251.
inline Bytes Mdat(size_t bytes) {
    Bytes payload(bytes);
    for (size_t i = 0; i < bytes; ++i) payload[i] = static_cast<uint8_t>(i % 251);
    return Atom("mdat", payload);
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline Bytes ReadFile(const std::string& path) {
    Bytes out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return out;
}

inline bool Exists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

}  // namespace atoms
