// An MPEG audio file measured by the parser: its tags, first frame, VBR header,
// bytes per second and length, and frame-by-frame walking.
#pragma once

#include "mpa_frame.h"
#include "tag_list.h"
#include "vbr_header.h"

#include <memory>

class CMPAFile {
public:
    enum FrameType { First = 0, Last, Next, Prev, Resync };

    // Opens and measures the file; totalBytes 0 measures the audio span. With
    // substituted set the frames are looked for in the stored form. Throws
    // CMPAException.
    CMPAFile(const wchar_t* path, DWORD totalBytes = 0, bool substituted = false);
    ~CMPAFile();
    CMPAFile(const CMPAFile&) = delete;
    CMPAFile& operator=(const CMPAFile&) = delete;

    // A new frame of the kind asked for, or null. First searches from the audio
    // start, Last backwards from 24 bytes before its end, Next exactly after the
    // reference frame (then tolerantly from there), Prev backwards from 24 bytes
    // before it, Resync tolerantly from just after it. The reference frame is
    // deleted when asked.
    CMPAFrame* GetFrame(FrameType type, CMPAFrame* reference = nullptr, bool deleteReference = true);

    // Whole seconds: (total bytes or the audio span) / bytes per second.
    DWORD GetLengthSec() const;
    DWORD GetBegin() const { return m_dwBegin; }
    DWORD GetEnd() const { return m_dwEnd; }
    const CMPAFrame* GetFirstFrame() const { return m_pFirstFrame.get(); }
    const CVBRHeader* GetVBRHeader() const { return m_pVBRHeader.get(); }
    const CTagList* GetTags() const { return m_pTags.get(); }
    CMPAStream* GetStream() const { return m_pStream.get(); }
    bool IsSubstituted() const { return m_bSubstituted; }

    DWORD m_dwBytesPerSec = 0;

private:
    void CalcBytesPerSec();

    std::unique_ptr<CMPAStream> m_pStream;
    std::unique_ptr<CTagList> m_pTags;
    std::unique_ptr<CMPAFrame> m_pFirstFrame;
    std::unique_ptr<CVBRHeader> m_pVBRHeader;
    DWORD m_dwBegin = 0;
    DWORD m_dwEnd = 0;
    DWORD m_dwTotalBytes;
    bool m_bSubstituted;
};
