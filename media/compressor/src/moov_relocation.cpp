/*
 * Moves the index of a QuickTime or MP4 file by reading it into memory, patching it there and
 * streaming the rest of the file behind it. MoveMoovToFront first walks the top-level atoms with
 * ReadAtomHeader, keeping "ftyp" and remembering the last atom seen. PatchChunkOffsets then edits
 * the loaded "moov" in place, so its length, which is also the shift, stays the same. The output
 * is opened only after these checks have passed, and WriteRelocated fills it from the input's
 * current position.
 */
#include "moov_relocation.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace compressor {

namespace {

// Upper bound of the copy buffer: 70 MiB are copied as 32, 32 and 6 MiB.
constexpr uint64_t kCopyPiece = 33554432;  // 32 MiB

// A type outside this list ends the walk and stays the last atom, so such a file is left alone.
const char* const kTopLevelTypes[] = {"ftyp", "free", "junk", "mdat", "moov",
                                      "pnot", "skip", "wide", "PICT", "uuid"};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// 64-bit seek: plain fseek takes a long, which has 32 bits on Windows and cannot reach beyond 2
// GiB.
int Seek(FILE* file, uint64_t position) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(position), SEEK_SET);
#else
    return fseeko(file, static_cast<off_t>(position), SEEK_SET);
#endif
}

// Leaves the file position at the end, so a caller has to seek before it reads.
uint64_t FileSize(FILE* file) {
#ifdef _WIN32
    _fseeki64(file, 0, SEEK_END);
    return static_cast<uint64_t>(_ftelli64(file));
#else
    fseeko(file, 0, SEEK_END);
    return static_cast<uint64_t>(ftello(file));
#endif
}

uint32_t Be32(const uint8_t* p) {
    // Each byte is widened before the shift: as a promoted int, a first byte of 0x80 or more would
    // overflow in << 24. Example: 00 00 01 00 gives 256.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint64_t Be64(const uint8_t* p) { return static_cast<uint64_t>(Be32(p)) << 32 | Be32(p + 4); }

void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void PutBe64(uint8_t* p, uint64_t v) {
    PutBe32(p, static_cast<uint32_t>(v >> 32));
    PutBe32(p + 4, static_cast<uint32_t>(v));
}

bool IsType(const uint8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

bool IsTopLevelType(const uint8_t* type) {
    for (const char* accepted : kTopLevelTypes)
        if (IsType(type, accepted)) return true;
    return false;
}

struct Atom {
    uint8_t type[4] = {};
    uint64_t position = 0;
    uint64_t size = 0;  // whole atom, header included
};

// Reads the atom header at `position`; false at the end of the file.
bool ReadAtomHeader(FILE* file, uint64_t position, Atom* atom) {
    uint8_t header[8];
    if (Seek(file, position) != 0 || std::fread(header, 1, 8, file) != 8) return false;
    atom->position = position;
    std::memcpy(atom->type, header + 4, 4);
    atom->size = Be32(header);
    // A 32-bit size of 1 means that the real size follows the type as 64 bits. Other small values,
    // 0 included, are passed on as read for the caller to judge.
    if (atom->size == 1) {
        uint8_t large[8];
        if (std::fread(large, 1, 8, file) != 8) return false;
        atom->size = Be64(large);
    }
    return true;
}

// Adds `shift` to every chunk offset of the "stco" and "co64" tables in
// `moov`; false for a table that does not fit or an offset that would no
// longer fit its 32 bits.
bool PatchChunkOffsets(std::vector<uint8_t>& moov, uint64_t shift) {
    const uint64_t size = moov.size();
    // `i` points at a type field, 4 bytes after the start of its atom, so `i - 4` is valid from
    // the first step. The scan goes byte by byte and needs no knowledge of how the atoms are
    // nested.
    uint64_t i = 4;
    while (i + 4 <= size) {
        const bool stco = IsType(&moov[i], "stco");
        const bool co64 = IsType(&moov[i], "co64");
        if (!stco && !co64) {
            ++i;
            continue;
        }
        std::fputs(stco ? " patching stco atom...\n" : " patching co64 atom...\n", stdout);
        const uint64_t start = i - 4;
        const uint64_t atom_size = Be32(&moov[start]);
        const uint64_t entry_bytes = stco ? 4 : 8;
        // 16 bytes hold size, type, version with flags, and the entry count. Passing this check
        // also keeps the read of the count inside the vector.
        if (atom_size < 16 || start + atom_size > size) {
            std::fputs(" bad atom size\n", stdout);
            return false;
        }
        const uint64_t count = Be32(&moov[i + 8]);
        const uint64_t first = i + 12;
        // Computed in 64 bits, so even the largest 32-bit count cannot wrap. Example: an "stco"
        // with 3 entries needs 16 + 3 x 4 = 28 bytes.
        if (first + count * entry_bytes > start + atom_size) {
            std::fputs(" bad atom size\n", stdout);
            return false;
        }
        for (uint64_t e = 0; e < count; ++e) {
            uint8_t* entry = &moov[first + e * entry_bytes];
            if (stco) {
                // The sum is 64 bits wide, which makes the overflow visible: 4,294,967,000 + 1,000
                // exceeds 4,294,967,295 and is refused instead of wrapping to a small offset.
                const uint64_t moved = Be32(entry) + shift;
                if (moved > UINT32_MAX) {
                    std::fputs(" stco offset beyond 4 GiB after the move\n", stdout);
                    return false;
                }
                PutBe32(entry, static_cast<uint32_t>(moved));
            } else {
                PutBe64(entry, Be64(entry) + shift);
            }
        }
        // Continues at the type field of the atom after the table, so offsets that happen to spell
        // a table name are not matched. Example: a table at 100 with 28 bytes ends at 128, and `i`
        // becomes 132.
        i = start + atom_size + 4;
    }
    return true;
}

bool ReadExactly(FILE* file, uint8_t* data, uint64_t bytes, const char* path) {
    if (std::fread(data, 1, bytes, file) == bytes) return true;
    // fread returns a short count for both a read error and the end of the file; only the former
    // sets errno for perror.
    if (std::ferror(file))
        std::perror(path);
    else
        std::fprintf(stderr, "%s: unexpected end of file\n", path);
    return false;
}

bool WriteExactly(FILE* file, const uint8_t* data, uint64_t bytes, const char* path) {
    if (std::fwrite(data, 1, bytes, file) == bytes) return true;
    std::perror(path);
    return false;
}


// Writes "ftyp", the patched "moov" and the `remaining` bytes that follow in
// `in` from its current position.
bool WriteRelocated(FILE* in, FILE* out, const std::vector<uint8_t>& ftyp, const std::vector<uint8_t>& moov,
                    uint64_t remaining, const char* input, const char* output) {
    if (!ftyp.empty()) {
        std::fputs(" writing ftyp atom...\n", stdout);
        if (!WriteExactly(out, ftyp.data(), ftyp.size(), output)) return false;
    }
    std::fputs(" writing moov atom...\n", stdout);
    if (!WriteExactly(out, moov.data(), moov.size(), output)) return false;

    std::fputs(" copying rest of file...\n", stdout);
    const uint64_t piece = remaining < kCopyPiece ? remaining : kCopyPiece;
    // With nothing left to copy, one byte is still allocated, so a null buffer can only mean that
    // memory ran out.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[piece > 0 ? piece : 1]);
    if (!buffer) {
        std::fprintf(stderr, "could not allocate %d bytes for copy_buffer\n", static_cast<int>(piece));
        return false;
    }
    while (remaining > 0) {
        const uint64_t bytes = remaining < piece ? remaining : piece;
        if (!ReadExactly(in, buffer.get(), bytes, input) || !WriteExactly(out, buffer.get(), bytes, output))
            return false;
        remaining -= bytes;
    }
    // Buffered bytes may fail only when they are flushed. Checking here matters because FileCloser
    // ignores the result of fclose.
    if (std::fflush(out) != 0) {
        std::perror(output);
        return false;
    }
    return true;
}

}  // namespace

int MoveMoovToFront(const char* input, const char* output) {
    // Opening the output with "wb" truncates it, which would destroy an input of the same path.
    if (std::strcmp(input, output) == 0) {
        std::fputs("input and output files need to be different\n", stderr);
        return 1;
    }
    File in(std::fopen(input, "rb"));
    if (!in) {
        std::perror(input);
        return 1;
    }
    const uint64_t file_size = FileSize(in.get());

    // Walk the top-level atoms; the index can move only when it is the last.
    std::vector<uint8_t> ftyp;
    // Start of the part copied behind "moov". Example: "ftyp" in bytes 0-31, "mdat" in 32-1,031
    // and a "moov" of 200 bytes at 1,032 give 32 + 200 + 1,000 bytes of output, and a chunk offset
    // of 40 becomes 240.
    uint64_t after_ftyp = 0;
    Atom atom, last;
    bool any = false;
    for (uint64_t position = 0; ReadAtomHeader(in.get(), position, &atom);) {
        last = atom;
        any = true;
        if (!IsTopLevelType(atom.type)) {
            std::fputs("encountered non-QT top-level atom (is this a QuickTime file?)\n", stdout);
            break;
        }
        // Subtracting from the file size avoids the overflow that position + size could produce
        // with a huge 64-bit size.
        if (IsType(atom.type, "ftyp") && atom.size >= 8 && atom.size <= file_size - position) {
            ftyp.resize(atom.size);
            if (Seek(in.get(), position) != 0 || !ReadExactly(in.get(), ftyp.data(), atom.size, input)) return 1;
            after_ftyp = position + atom.size;
        }
        // A size below 8 does not even cover the header; with 0 the walk would read the same atom
        // forever.
        if (atom.size < 8) break;
        position += atom.size;
    }
    // Also taken for an input too short to hold one atom header. No output file is created.
    if (!any || !IsType(last.type, "moov")) {
        std::fputs("last atom in file was not a moov atom\n", stdout);
        return 0;
    }

    // The size comes from the file, so it is bounded by the bytes really present before it decides
    // an allocation.
    if (last.size < 8 || last.size > file_size - last.position) {
        std::fputs(" bad atom size\n", stdout);
        return 1;
    }
    std::vector<uint8_t> moov(last.size);
    if (Seek(in.get(), last.position) != 0 || !ReadExactly(in.get(), moov.data(), last.size, input)) return 1;
    // Bytes 0-7 are the header of "moov" and 8-11 the size of its first child, so the child's type
    // is at 12. The offset tables inside a compressed index cannot be found by the scan.
    if (moov.size() >= 16 && IsType(&moov[12], "cmov")) {
        std::fputs("this utility does not support compressed moov atoms yet\n", stdout);
        return 1;
    }
    // Everything after "ftyp" ends up behind "moov" and so moves back by exactly its length.
    if (!PatchChunkOffsets(moov, moov.size())) return 1;

    // WriteRelocated does not seek; it copies from wherever this leaves the input.
    if (Seek(in.get(), after_ftyp) != 0) {
        std::perror(input);
        return 1;
    }

    File out(std::fopen(output, "wb"));
    if (!out) {
        std::perror(output);
        return 1;
    }
    if (!WriteRelocated(in.get(), out.get(), ftyp, moov, last.position - after_ftyp, input, output)) {
        // Closed before the removal, since Windows does not delete a file that is still open this
        // way.
        out.reset();
        std::remove(output);  // a half-written copy is no use to anyone
        return 1;
    }
    return 0;
}

}  // namespace compressor
