// The stored (".xm") form of a song: the MP3 with every frame byte-substituted.
// The full description is in the library's header (QelAudioPlayer.h).
//
//   frame start  FF h1 h2 h3     ->  A7, h1^5C, h2^3A, h3^C5, c >> 8, c & FF
//                (c = CRC-16/CCITT of h1 h2 h3, started at 0x584D)
//   frame body   each byte b     ->  (b * 167 + 91) mod 256
//   other bytes (tags, gaps)     ->  as they are
//
// A stored frame is its MP3 frame plus 2 bytes; frame offsets are offsets in
// the stored file.
#pragma once

#include <windows.h>

namespace storedform {

const BYTE kFrameMark = 0xA7;
const DWORD kStartBytes = 6;
const DWORD kFrameGrowth = 2;

void EncodeFrameStart(const BYTE header[4], BYTE stored[6]);
// The four header bytes, when the six stored bytes are a frame start (mark and
// check agree); the header itself is not validated here.
bool DecodeFrameStart(const BYTE stored[6], BYTE header[4]);

inline BYTE EncodeBodyByte(BYTE b) { return static_cast<BYTE>(b * 167 + 91); }
inline BYTE DecodeBodyByte(BYTE s) { return static_cast<BYTE>((s - 91) * 23); }
void DecodeBody(const BYTE* in, BYTE* out, DWORD count);

// Undoes the substitution of a stored byte stream read in pieces from a frame
// start (or from the file start). It recognises frame starts, decodes their
// bodies by length and passes everything else through. A frame start cut by
// the end of a piece is held back (at most 5 bytes) until the next piece.
class StreamDecoder {
public:
    // Writes the plain bytes of `count` stored bytes to out, which must hold
    // count + 5 bytes; returns how many were written.
    DWORD Decode(const BYTE* in, DWORD count, BYTE* out);
    // The held-back bytes as they are (no more data follows); returns their number.
    DWORD Flush(BYTE* out);
    // Forgets the position (after a seek to a frame start).
    void Reset();

private:
    DWORD TakeStartByte(BYTE x, BYTE* out);

    BYTE m_pending[kStartBytes] = {};
    DWORD m_pendingCount = 0;
    DWORD m_bodyLeft = 0;
};

}  // namespace storedform
