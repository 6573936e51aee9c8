// One MPEG audio frame found in a stream: its header, byte offset and size.
// The frame search looks for a frame start (in the stored form when the song
// is stored substituted) exactly at an offset or tolerantly around it.
#pragma once

#include "mpa_header.h"
#include "mpa_stream.h"

class CMPAFrame {
public:
    // Searches from offset (which is left at the frame found). An exact search
    // tries the offset and up to 3 bytes either side; a tolerant one moves a
    // byte at a time (backwards when reverse), at most 50,000 times. With
    // checkNext the following frame is looked for too: its absence at the end
    // of the file marks this frame the last. Throws CMPAException on failure
    // (CMPAEndOfFileException when the data runs out).
    CMPAFrame(CMPAStream* stream, DWORD& offset, bool exact, bool reverse, const CMPAHeader* compare,
              bool substituted, bool checkNext);

    // Bytes of the frame body (after the header) from bodyOffset, with the
    // substitution undone; throws CMPAEndOfFileException past the data.
    void ReadBody(DWORD bodyOffset, DWORD count, BYTE* out) const;

    DWORD GetSubsequentHeaderOffset() const { return m_dwOffset + m_dwFrameSize; }
    bool IsLast() const { return m_bIsLast; }

    CMPAHeader m_pHeader;
    CMPAStream* m_pStream;
    DWORD m_dwOffset = 0;
    DWORD m_dwFrameSize = 0;  // in the stream, the stored form's growth included
    bool m_bIsLast = false;
    bool m_bSubstituted;

    static constexpr DWORD kMaxTolerantMoves = 50000;

private:
    // Whether a frame starts at offset; throws what the header decoding throws.
    bool ReadHeaderAt(DWORD offset, const CMPAHeader* compare, CMPAHeader* header) const;
    DWORD HeaderBytes() const;
};
