/*
 * Finds a frame in the stream and reads its body, in plain or stored form. The constructor tries
 * offsets through ReadHeaderAt, which filters on the sync pattern before decoding, then derives
 * the frame size and may probe for the next frame. That size leads to the following header, so it
 * has to count bytes as they lie in the stream.
 */
#include "mpa_frame.h"

#include "mpa_exception.h"
#include "stored_form.h"

#include <string.h>

DWORD CMPAFrame::HeaderBytes() const {
    return m_bSubstituted ? storedform::kStartBytes : CMPAHeader::kHeaderBytes;
}

bool CMPAFrame::ReadHeaderAt(DWORD offset, const CMPAHeader* compare, CMPAHeader* header) const {
    DWORD at = offset;
    const BYTE* p = m_pStream->ReadBytes(HeaderBytes(), at, false);
    BYTE plain[4];
    // The header is assigned last, so a rejected position leaves the caller's header as it was.
    if (m_bSubstituted) {
        if (!storedform::DecodeFrameStart(p, plain)) return false;
    } else {
        if (!CMPAHeader::IsSyncCandidate(p)) return false;
        memcpy(plain, p, 4);
    }
    *header = CMPAHeader(plain, compare, m_pStream->GetFilename());
    return true;
}

CMPAFrame::CMPAFrame(CMPAStream* stream, DWORD& offset, bool exact, bool reverse, const CMPAHeader* compare,
                     bool substituted, bool checkNext)
    : m_pStream(stream), m_bSubstituted(substituted) {
    if (exact) {
        // The offset itself, then +1, -1, +2, -2, +3, -3.
        const int deltas[7] = {0, 1, -1, 2, -2, 3, -3};
        DWORD at = offset;
        bool found = false;
        for (int delta : deltas) {
            // Near the start of the stream a negative step would wrap the unsigned offset: at
            // offset 1, the steps -2 and -3 are skipped.
            if (delta < 0 && offset < static_cast<DWORD>(-delta)) continue;
            at = offset + delta;
            if (ReadHeaderAt(at, compare, &m_pHeader)) {
                found = true;
                break;
            }
        }
        if (!found) throw CMPAException(CMPAException::NoFrameInTolerance, stream->GetFilename());
        offset = at;
    } else {
        DWORD moves = 0;
        for (;;) {
            bool found = false;
            try {
                found = ReadHeaderAt(offset, compare, &m_pHeader);
            } catch (CMPAEndOfFileException&) {
                // Running out of data ends the search, while a header that merely fails to decode
                // or to match moves it on by one byte.
                throw;
            } catch (CMPAException&) {
                OutputDebugStringA("Exception at construction of MPAHeader.");
            }
            if (found) break;
            if (++moves > kMaxTolerantMoves || (reverse && offset == 0))
                throw CMPAException(CMPAException::NoFrameInTolerance, stream->GetFilename());
            if (reverse)
                --offset;
            else
                ++offset;
        }
    }
    m_dwOffset = offset;
    // For example, 128 kbit/s at 44100 Hz in MPEG 1 layer III without padding gives 417 bytes, to
    // which the stored form adds its growth.
    m_dwFrameSize = m_pHeader.CalcFrameSize() + (substituted ? storedform::kFrameGrowth : 0);

    if (checkNext) {
        DWORD next = GetSubsequentHeaderOffset();
        try {
            // Passing false for checkNext stops the probe after one frame; otherwise it would
            // recurse through the file. A missing follower that is not at the end of the data is
            // only logged, and this frame stays valid.
            CMPAFrame following(stream, next, true, false, &m_pHeader, substituted, false);
        } catch (CMPAEndOfFileException&) {
            m_bIsLast = true;
        } catch (CMPAException&) {
            OutputDebugStringA("Didn't find subsequent frame");
        }
    }
}

void CMPAFrame::ReadBody(DWORD bodyOffset, DWORD count, BYTE* out) const {
    DWORD at = m_dwOffset + HeaderBytes() + bodyOffset;
    const BYTE* p = m_pStream->ReadBytes(count, at, false);
    if (m_bSubstituted)
        storedform::DecodeBody(p, out, count);
    else
        memcpy(out, p, count);
}
