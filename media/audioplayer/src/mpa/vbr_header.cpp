/*
 * Reads the seek header an encoder may leave in a song's first frame and turns a percentage of the
 * song into a byte offset. CVBRHeader::FindHeader tries Xing/Info, then VBRI; the finders match
 * the four-letter text and then construct the object, whose constructor reads the big-endian
 * fields and fills m_pnToc. The tables differ in meaning: Xing holds positions in 256ths of the
 * song's bytes, VBRI the byte lengths of successive slices. The caller owns the returned object.
 */
#include "vbr_header.h"

#include "mpa_exception.h"
#include "tags.h"

#include <string.h>

namespace {

const DWORD kXingFramesFlag = 0x01;
const DWORD kXingBytesFlag = 0x02;
const DWORD kXingTocFlag = 0x04;
const DWORD kXingQualityFlag = 0x08;
const DWORD kXingTocEntries = 100;
// Text 4 + flags 4 + frames 4 + bytes 4 + table 100 + quality 4 = 120, a header with its four
// optional fields present.
const DWORD kLameDistance = 120;  // from the start of the Xing header
const DWORD kVbriBodyOffset = 32;  // frame offset + 36
const DWORD kVbriFixedBytes = 26;

// Reads count body bytes of the frame; a header cut short is code 4.
void ReadOrIncomplete(const CMPAFrame* frame, DWORD at, DWORD count, BYTE* out) {
    try {
        frame->ReadBody(at, count, out);
    } catch (CMPAEndOfFileException&) {
        throw CMPAException(CMPAException::IncompleteVBRHeader, frame->m_pStream->GetFilename());
    }
}

// A frame too short for the text counts as no match; once the text has matched, a short read is an
// error instead.
bool BodyStartsWith(const CMPAFrame* frame, DWORD at, const char* text) {
    BYTE id[4];
    try {
        frame->ReadBody(at, 4, id);
    } catch (CMPAEndOfFileException&) {
        return false;
    }
    return memcmp(id, text, 4) == 0;
}

}  // namespace

CVBRHeader::~CVBRHeader() = default;

CVBRHeader* CVBRHeader::FindHeader(const CMPAFrame* frame) {
    if (CVBRHeader* xing = CXINGHeader::FindHeader(frame)) return xing;
    return CVBRIHeader::FindHeader(frame);
}

// --- Xing / Info -----------------------------------------------------------------

CXINGHeader* CXINGHeader::FindHeader(const CMPAFrame* frame) {
    DWORD at = frame->m_pHeader.GetSideInfoSize();
    if (!BodyStartsWith(frame, at, "Xing") && !BodyStartsWith(frame, at, "Info")) return nullptr;
    return new CXINGHeader(frame, at);
}

CXINGHeader::CXINGHeader(const CMPAFrame* frame, DWORD headerStart)
    : CVBRHeader(frame->m_pStream, frame->m_dwOffset) {
    BYTE word[4];
    DWORD at = headerStart + 4;
    ReadOrIncomplete(frame, at, 4, word);
    at += 4;
    m_dwFlags = word[3];
    // The optional fields are packed without gaps, so they must be read in this order, with at
    // moving on past those present.
    if (m_dwFlags & kXingFramesFlag) {
        ReadOrIncomplete(frame, at, 4, word);
        m_dwFrames = CMPAStream::ReadBEValue(word, 4);
        at += 4;
    }
    if (m_dwFlags & kXingBytesFlag) {
        ReadOrIncomplete(frame, at, 4, word);
        m_dwBytes = CMPAStream::ReadBEValue(word, 4);
        at += 4;
    }
    if (m_dwFlags & kXingTocFlag) {
        BYTE toc[kXingTocEntries];
        ReadOrIncomplete(frame, at, kXingTocEntries, toc);
        m_pnToc.assign(toc, toc + kXingTocEntries);
        m_dwTableSize = kXingTocEntries;
        at += kXingTocEntries;
    }
    if (m_dwFlags & kXingQualityFlag) {
        ReadOrIncomplete(frame, at, 4, word);
        m_dwQuality = CMPAStream::ReadBEValue(word, 4);
    }
    BYTE lame[CLAMETag::kTagBytes];
    // The LAME tag is optional: a frame that ends before it leaves a null pointer and the header
    // stays valid.
    try {
        frame->ReadBody(headerStart + kLameDistance, CLAMETag::kTagBytes, lame);
        m_pLAMETag = CLAMETag::FindTag(m_pStream, frame->m_dwOffset, lame, CLAMETag::kTagBytes);
    } catch (CMPAEndOfFileException&) {
        m_pLAMETag = nullptr;
    }
}

CXINGHeader::~CXINGHeader() {
    delete m_pLAMETag;
}

DWORD CXINGHeader::SeekPosition(float percent) const {
    if (m_pnToc.size() < kXingTocEntries) return static_cast<DWORD>(percent / 100.0f * m_dwBytes);
    if (percent < 0.0f) percent = 0.0f;
    if (percent > 99.999f) percent = 99.999f;
    // Entries are one percent apart, so the fraction interpolates between neighbours. With 50.5
    // percent, entries 100 and 104 and 2,560,000 bytes, fx is 102 and the result 1,020,000. The
    // clamp to 99.999 keeps the index at 99 or below, where 256 stands in for the next entry.
    int a = static_cast<int>(percent);
    double fa = m_pnToc[a];
    double fb = a < 99 ? m_pnToc[a + 1] : 256.0;
    double fx = fa + (fb - fa) * (percent - a);
    return static_cast<DWORD>(fx / 256.0 * m_dwBytes);
}

// --- VBRI ------------------------------------------------------------------------

CVBRIHeader* CVBRIHeader::FindHeader(const CMPAFrame* frame) {
    if (!BodyStartsWith(frame, kVbriBodyOffset, "VBRI")) return nullptr;
    return new CVBRIHeader(frame);
}

CVBRIHeader::CVBRIHeader(const CMPAFrame* frame) : CVBRHeader(frame->m_pStream, frame->m_dwOffset) {
    BYTE fixed[kVbriFixedBytes];
    ReadOrIncomplete(frame, kVbriBodyOffset, kVbriFixedBytes, fixed);
    m_dwVersion = CMPAStream::ReadBEValue(fixed + 4, 2);
    m_dwDelay = CMPAStream::ReadBEValue(fixed + 6, 2);
    m_dwQuality = CMPAStream::ReadBEValue(fixed + 8, 2);
    m_dwBytes = CMPAStream::ReadBEValue(fixed + 10, 4);
    m_dwFrames = CMPAStream::ReadBEValue(fixed + 14, 4);
    // One more than the stored count, so the table has at least one entry.
    m_dwTableSize = CMPAStream::ReadBEValue(fixed + 18, 2) + 1;
    m_dwScale = CMPAStream::ReadBEValue(fixed + 20, 2);
    m_dwEntrySize = CMPAStream::ReadBEValue(fixed + 22, 2);
    m_dwFramesPerEntry = CMPAStream::ReadBEValue(fixed + 24, 2);
    // An entry must fit a DWORD, and a size of zero would leave the buffer below empty while the
    // loop indexes it.
    if (m_dwEntrySize == 0 || m_dwEntrySize > 4)
        throw CMPAException(CMPAException::IncompleteVBRHeader, m_pStream->GetFilename());

    std::vector<BYTE> entries(m_dwTableSize * m_dwEntrySize);
    ReadOrIncomplete(frame, kVbriBodyOffset + kVbriFixedBytes, static_cast<DWORD>(entries.size()), entries.data());
    m_pnToc.resize(m_dwTableSize);
    for (DWORD i = 0; i < m_dwTableSize; ++i)
        m_pnToc[i] = CMPAStream::ReadBEValue(&entries[i * m_dwEntrySize], m_dwEntrySize) * m_dwScale;

    const CMPAHeader& h = frame->m_pHeader;
    // 1152 samples x 2500 frames / 48000 Hz = 60 seconds. The cast comes first so that the product
    // is not worked out in 32 bits.
    m_dLengthSec = static_cast<double>(h.m_dwSamplesPerFrame) * m_dwFrames / h.m_dwSamplesPerSec;
}

DWORD CVBRIHeader::SeekPosition(float percent) const {
    if (m_pnToc.empty()) return 0;
    if (percent < 0.0f) percent = 0.0f;
    if (percent > 100.0f) percent = 100.0f;
    // Slices are summed until the one holding the point, which counts in part. For entries 1000,
    // 2000, 3000 and 4000 and 60 percent: 3000 + 3000 x 10 / 25 = 4200. At 100 percent the whole
    // table is summed.
    const double perEntry = 100.0 / m_pnToc.size();
    double reached = 0.0;
    double offset = 0.0;
    for (DWORD entry : m_pnToc) {
        if (reached + perEntry > percent) {
            offset += entry * (percent - reached) / perEntry;
            break;
        }
        offset += entry;
        reached += perEntry;
    }
    return static_cast<DWORD>(offset);
}
