/*
 * Computes MD5 digests incrementally. Update counts the message bits, collects bytes in a 64-byte
 * buffer and passes each full block to Transform, which folds it into the four state words; Final
 * pads the message and prints those words. The static helpers feed a fresh object with file blocks
 * or text bytes. Final changes the running state, so an object serves for one message.
 */
#include "MD5Checksum.h"

#include <string.h>

namespace {

constexpr UINT kBlockBytes = 1024;
constexpr int kMaxBlocks = 5000;

// Per-step shift amounts and the sine-derived constants of RFC 1321.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr ULONG kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must lie between 1 and 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
ULONG RotateLeft(ULONG x, int n) { return (x << n) | (x >> (32 - n)); }

ULONG ReadLittleEndian(const BYTE* p) {
    return ULONG(p[0]) | (ULONG(p[1]) << 8) | (ULONG(p[2]) << 16) | (ULONG(p[3]) << 24);
}

void WriteLittleEndian(ULONG value, BYTE* p) {
    for (int i = 0; i < 4; ++i) p[i] = BYTE(value >> (8 * i));
}

}  // namespace

CMD5Checksum::CMD5Checksum() : m_lpszBuffer{}, m_nCount{0, 0}, m_lMD5{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476} {}

CString CMD5Checksum::GetFileMD5(CString path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return CString();
    CMD5Checksum md5;
    BYTE block[kBlockBytes];
    for (int blocks = 0;; ++blocks) {
        const UINT read = file.Read(block, kBlockBytes);
        // The limit is tested after the read, so 5000 blocks, or 5,120,000 bytes, are hashed and a
        // further block is read but dropped.
        if (read < 1 || blocks == kMaxBlocks) break;
        md5.Update(block, read);
    }
    file.Close();
    return md5.Final();
}

CString CMD5Checksum::GetTextMD5(CString text) {
    CMD5Checksum md5;
    BYTE pair[2];
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        pair[0] = BYTE(c & 0xFF);
        pair[1] = BYTE(c >> 8);
        md5.Update(pair, 2);
    }
    return md5.Final();
}

void CMD5Checksum::Update(const BYTE* input, ULONG length) {
    // The bit count also gives the fill level: divided by 8 and taken modulo 64, it is the number
    // of bytes waiting in the buffer.
    ULONG index = (m_nCount[0] >> 3) & 0x3F;
    const ULONG low = m_nCount[0] + (length << 3);
    // A sum smaller than the old value has wrapped, so one is carried into the high word. The top
    // three bits lost by length << 3 are added separately through length >> 29.
    if (low < m_nCount[0]) ++m_nCount[1];
    m_nCount[0] = low;
    m_nCount[1] += length >> 29;

    const ULONG room = 64 - index;
    ULONG done = 0;
    // With 60 bytes waiting and 70 new ones, room is 4: these complete the buffer, the next 64 are
    // transformed straight from the input, and the last 2 are left in the buffer.
    if (length >= room) {
        memcpy(&m_lpszBuffer[index], input, room);
        Transform(m_lpszBuffer);
        for (done = room; done + 63 < length; done += 64) Transform(&input[done]);
        index = 0;
    }
    memcpy(&m_lpszBuffer[index], &input[done], length - done);
}

CString CMD5Checksum::Final() {
    // The length is saved before padding, because Update counts the padding bytes too.
    BYTE bits[8];
    WriteLittleEndian(m_nCount[0], bits);
    WriteLittleEndian(m_nCount[1], bits + 4);

    static const BYTE kPadding[64] = {0x80};
    const ULONG index = (m_nCount[0] >> 3) & 0x3F;
    // Padding stops at byte 56 of a block, leaving 8 for the length. At index 3 it adds 53 bytes;
    // at index 60 it adds 60, running into the next block. It is at least 1 and at most 64 bytes,
    // the size of kPadding.
    Update(kPadding, index < 56 ? 56 - index : 120 - index);
    Update(bits, 8);

    CString digest;
    for (ULONG word : m_lMD5) {
        BYTE bytes[4];
        WriteLittleEndian(word, bytes);
        for (BYTE b : bytes) digest.AppendFormat(L"%02X", b);
    }
    return digest;
}

void CMD5Checksum::Transform(const BYTE block[64]) {
    ULONG x[16];
    for (int i = 0; i < 16; ++i) x[i] = ReadLittleEndian(block + 4 * i);
    ULONG a = m_lMD5[0], b = m_lMD5[1], c = m_lMD5[2], d = m_lMD5[3];
    for (int step = 0; step < 64; ++step) {
        ULONG f;
        int k;
        switch (step / 16) {
        case 0: f = (b & c) | (~b & d); k = step; break;
        // k picks the message word for the step; in this round step 16 takes word 1 and step 17
        // word 6.
        case 1: f = (b & d) | (c & ~d); k = (5 * step + 1) % 16; break;
        case 2: f = b ^ c ^ d; k = (3 * step + 5) % 16; break;
        default: f = c ^ (b | ~d); k = (7 * step) % 16; break;
        }
        const ULONG next = b + RotateLeft(a + f + kSine[step] + x[k], kShift[step]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The result is added to the earlier state instead of replacing it, which chains the blocks
    // together.
    m_lMD5[0] += a;
    m_lMD5[1] += b;
    m_lMD5[2] += c;
    m_lMD5[3] += d;
}
