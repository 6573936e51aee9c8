/*
 * Decodes a scrambled script into a plain file, chunk by chunk. The whole header is read first,
 * because the key is its last byte and the length digits before it are unreadable without that
 * key.
 */
#include "scrambled_script.h"

#include <cstdio>

namespace glyphstage {
namespace {

constexpr int kLengthDigits = 7;

struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file != nullptr) fclose(file);
    }
};

}  // namespace

CString UnscrambledScriptPath() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    // GetTempPathW returns 0 on failure and the required size when the buffer is too small. Either
    // way the folder is left empty and the path becomes a backslash and the file name.
    CString path(folder, n > 0 && n <= MAX_PATH ? static_cast<int>(n) : 0);
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\') path += L'\\';
    return path + L"20002.hrt";
}

bool UnscrambleScript(const CString& source, const CString& target) {
    FileCloser in{_wfopen(source.GetString(), L"rb")};
    if (in.file == nullptr) return false;
    FileCloser out{_wfopen(target.GetString(), L"wb")};
    if (out.file == nullptr) return false;

    unsigned char header[kLengthDigits + 1];
    // A file shorter than the 8-byte header still returns true and leaves an empty target.
    if (fread(header, 1, sizeof(header), in.file) != sizeof(header)) return true;
    const unsigned char key = header[kLengthDigits];
    long length = 0;
    int i = 0;
    while (i < kLengthDigits && (header[i] ^ key) == ' ') ++i;
    for (; i < kLengthDigits; ++i) {
        const unsigned char digit = header[i] ^ key;
        if (digit < '0' || digit > '9') break;
        length = length * 10 + (digit - '0');
    }

    unsigned char chunk[4096];
    while (length > 0) {
        // Bytes beyond the stated length are not copied: a length of 5000 is read as 4096 and then
        // 904.
        const size_t want = length < static_cast<long>(sizeof(chunk)) ? static_cast<size_t>(length) : sizeof(chunk);
        const size_t got = fread(chunk, 1, want, in.file);
        for (size_t i = 0; i < got; ++i) chunk[i] ^= key;
        if (got > 0 && fwrite(chunk, 1, got, out.file) != got) break;
        if (got < want) break;  // the file ends before its stated length
        length -= static_cast<long>(got);
    }
    return true;
}

}  // namespace glyphstage
