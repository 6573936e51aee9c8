/*
 * Measures an MPEG audio file and walks it frame by frame. Construction runs in a fixed order: the
 * stream gives the size, the tag list narrows begin and end to the audio, the first frame is
 * searched from there, and a VBR header is looked up in it before the byte rate is worked out.
 * Rate and length use the same span, where a nonzero total given by the caller takes precedence
 * over the bytes between the tags.
 */
#include "mpa_file.h"

#include "mpa_exception.h"

namespace {
const DWORD kReverseStartDistance = 24;
const DWORD kLowBitrate = 48000;       // frames at or below this are skipped when measuring
const DWORD kMaxSkippedFrames = 26;
}  // namespace

CMPAFile::CMPAFile(const wchar_t* path, DWORD totalBytes, bool substituted)
    : m_pStream(new CMPAFileStream(path)), m_dwTotalBytes(totalBytes), m_bSubstituted(substituted) {
    m_dwBegin = 0;
    m_dwEnd = m_pStream->GetSize();
    m_pTags.reset(new CTagList(m_pStream.get(), m_dwBegin, m_dwEnd));

    // The search moves its offset to the frame it finds, so it gets a copy and m_dwBegin keeps
    // marking the end of the leading tags.
    DWORD offset = m_dwBegin;
    m_pFirstFrame.reset(new CMPAFrame(m_pStream.get(), offset, false, false, nullptr, m_bSubstituted, true));

    try {
        m_pVBRHeader.reset(CVBRHeader::FindHeader(m_pFirstFrame.get()));
    } catch (CMPAException&) {
        // A failed lookup counts as no VBR header, and the rate then comes from the frames.
        m_pVBRHeader.reset();
    }
    CalcBytesPerSec();
}

CMPAFile::~CMPAFile() = default;

void CMPAFile::CalcBytesPerSec() {
    const DWORD span = m_dwTotalBytes != 0 ? m_dwTotalBytes : m_dwEnd - m_dwBegin;
    if (m_pVBRHeader && m_pVBRHeader->m_dwFrames > 0) {
        if (m_pVBRHeader->m_dwBytes == 0) m_pVBRHeader->m_dwBytes = span;
        const CMPAHeader& h = m_pFirstFrame->m_pHeader;
        // For example, 1152 samples x 1000 frames at 44100 Hz last 26.12 s, and 418,000 bytes then
        // give 16001 bytes per second.
        double seconds = static_cast<double>(h.m_dwSamplesPerFrame) * m_pVBRHeader->m_dwFrames / h.m_dwSamplesPerSec;
        m_dwBytesPerSec = static_cast<DWORD>(m_pVBRHeader->m_dwBytes / seconds);
        return;
    }
    // A constant rate: the first frame above a low (silence) rate tells it.
    CMPAFrame* frame = new CMPAFrame(*m_pFirstFrame);
    DWORD bitrate = frame->m_pHeader.m_dwBitrate;
    for (DWORD skipped = 0; frame != nullptr && frame->m_pHeader.m_dwBitrate <= kLowBitrate && skipped < kMaxSkippedFrames;
         ++skipped) {
        // GetFrame deletes the frame passed in, which is why the walk starts from a heap copy and
        // not from m_pFirstFrame itself.
        frame = GetFrame(Next, frame, true);
        if (frame != nullptr) bitrate = frame->m_pHeader.m_dwBitrate;
    }
    // The walk ran out of frames, so the first frame's rate stands, however low.
    if (frame == nullptr) bitrate = m_pFirstFrame->m_pHeader.m_dwBitrate;
    delete frame;
    m_dwBytesPerSec = bitrate / 8;
}

DWORD CMPAFile::GetLengthSec() const {
    if (m_dwBytesPerSec == 0) return 0;
    const DWORD span = m_dwTotalBytes != 0 ? m_dwTotalBytes : m_dwEnd - m_dwBegin;
    return span / m_dwBytesPerSec;
}

CMPAFrame* CMPAFile::GetFrame(FrameType type, CMPAFrame* reference, bool deleteReference) {
    DWORD offset = 0;
    bool exact = false, reverse = false;
    const CMPAHeader* compare = nullptr;
    switch (type) {
    case First:
        offset = m_dwBegin;
        break;
    case Last:
        offset = m_dwEnd > kReverseStartDistance ? m_dwEnd - kReverseStartDistance : 0;
        reverse = true;
        break;
    case Next:
        offset = reference->GetSubsequentHeaderOffset();
        exact = true;
        compare = &reference->m_pHeader;
        break;
    case Prev:
        offset = reference->m_dwOffset > kReverseStartDistance ? reference->m_dwOffset - kReverseStartDistance : 0;
        reverse = true;
        compare = &reference->m_pHeader;
        break;
    case Resync:
        offset = reference->GetSubsequentHeaderOffset();
        compare = &reference->m_pHeader;
        break;
    }

    CMPAFrame* frame = nullptr;
    try {
        // Tolerant searches also check the following frame, so a frame reached by an exact Next
        // does not get its last-frame mark set.
        frame = new CMPAFrame(m_pStream.get(), offset, exact, reverse, compare, m_bSubstituted, !exact);
    } catch (CMPAEndOfFileException&) {
        frame = nullptr;
    } catch (CMPAException&) {
        // A frame that is not exactly where expected may still come a little later.
        if (type == Next) {
            if (deleteReference) {
                CMPAFrame* resync = GetFrame(Resync, reference, false);
                // The reference must outlive the Resync call, which reads its offset and compares
                // against its header.
                delete reference;
                return resync;
            }
            return GetFrame(Resync, reference, false);
        }
        frame = nullptr;
    }
    if (deleteReference) delete reference;
    return frame;
}
