/*
 * Builds and recognises stored frame starts, and undoes a stored stream piece by piece.
 * StreamDecoder is either inside a frame body, counting down its remaining bytes, or looking for a
 * start, with candidate bytes held in m_pending. An accepted start sets the body length, and the
 * body's end returns it to looking. Both states outlast a Decode call, so pieces must come in file
 * order.
 */
#include "stored_form.h"

#include "mpa/mpa_header.h"

#include <string.h>

namespace storedform {

namespace {

const BYTE kHeaderMasks[3] = {0x5C, 0x3A, 0xC5};

WORD CheckOf(BYTE h1, BYTE h2, BYTE h3) {
    WORD crc = 0x584D;
    const BYTE bytes[3] = {h1, h2, h3};
    for (BYTE b : bytes) {
        crc ^= static_cast<WORD>(b << 8);
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<WORD>((crc << 1) ^ 0x1021) : static_cast<WORD>(crc << 1);
    }
    return crc;
}

}  // namespace

// The first header byte is neither stored nor checked, so it has to be 0xFF, which is what
// DecodeFrameStart puts back.
void EncodeFrameStart(const BYTE header[4], BYTE stored[6]) {
    WORD check = CheckOf(header[1], header[2], header[3]);
    stored[0] = kFrameMark;
    for (int i = 0; i < 3; ++i) stored[1 + i] = header[1 + i] ^ kHeaderMasks[i];
    stored[4] = static_cast<BYTE>(check >> 8);
    stored[5] = static_cast<BYTE>(check & 0xFF);
}

bool DecodeFrameStart(const BYTE stored[6], BYTE header[4]) {
    if (stored[0] != kFrameMark) return false;
    BYTE h1 = stored[1] ^ kHeaderMasks[0], h2 = stored[2] ^ kHeaderMasks[1], h3 = stored[3] ^ kHeaderMasks[2];
    WORD check = CheckOf(h1, h2, h3);
    if (stored[4] != (check >> 8) || stored[5] != (check & 0xFF)) return false;
    header[0] = 0xFF;
    header[1] = h1;
    header[2] = h2;
    header[3] = h3;
    return true;
}

// 23 undoes 167 because 167 * 23 = 3841, which is 1 mod 256: byte 2 is stored as 169, and (169 -
// 91) * 23 = 1794 gives 2 again.
void DecodeBody(const BYTE* in, BYTE* out, DWORD count) {
    for (DWORD i = 0; i < count; ++i) out[i] = DecodeBodyByte(in[i]);
}

DWORD StreamDecoder::Decode(const BYTE* in, DWORD count, BYTE* out) {
    DWORD written = 0;
    DWORD i = 0;
    while (i < count) {
        // Body bytes are not searched for marks, so 0xA7 inside a body cannot begin a false start.
        if (m_bodyLeft > 0) {
            DWORD n = count - i < m_bodyLeft ? count - i : m_bodyLeft;
            DecodeBody(in + i, out + written, n);
            i += n;
            written += n;
            m_bodyLeft -= n;
            continue;
        }
        written += TakeStartByte(in[i++], out + written);
    }
    return written;
}

// One byte where a frame start may begin or continue.
DWORD StreamDecoder::TakeStartByte(BYTE x, BYTE* out) {
    if (m_pendingCount == 0) {
        if (x != kFrameMark) {
            out[0] = x;
            return 1;
        }
        m_pending[m_pendingCount++] = x;
        return 0;
    }
    m_pending[m_pendingCount++] = x;
    if (m_pendingCount < kStartBytes) return 0;

    BYTE header[4];
    CMPAHeader decoded;
    if (DecodeFrameStart(m_pending, header) && CMPAHeader::Decode(header, &decoded) < 0) {
        memcpy(out, header, 4);
        m_pendingCount = 0;
        m_bodyLeft = decoded.CalcFrameSize() - CMPAHeader::kHeaderBytes;
        return 4;
    }
    // Not a frame start: the mark passes as it is and the rest is looked at again.
    BYTE rest[kStartBytes - 1];
    // Copied first because the calls below refill m_pending from its beginning. Five bytes cannot
    // complete a start, so the recursion goes one level deep; another mark among them is held as a
    // new candidate.
    memcpy(rest, m_pending + 1, kStartBytes - 1);
    m_pendingCount = 0;
    out[0] = kFrameMark;
    DWORD written = 1;
    for (BYTE b : rest) written += TakeStartByte(b, out + written);
    return written;
}

DWORD StreamDecoder::Flush(BYTE* out) {
    DWORD n = m_pendingCount;
    memcpy(out, m_pending, n);
    m_pendingCount = 0;
    return n;
}

void StreamDecoder::Reset() {
    m_pendingCount = 0;
    m_bodyLeft = 0;
}

}  // namespace storedform
