// Variable-bit-rate headers inside the first frame of a song: Xing/Info (with
// the LAME tag that may follow it) and VBRI. They give the frame and byte
// counts of the song and a seek table.
#pragma once

#include "mpa_frame.h"

#include <memory>
#include <vector>

class CLAMETag;

class CVBRHeader {
public:
    virtual ~CVBRHeader();
    // Byte offset (from the first frame) of the point `percent` into the song.
    virtual DWORD SeekPosition(float percent) const = 0;
    // The frame's Xing/Info header, else its VBRI header, else null.
    static CVBRHeader* FindHeader(const CMPAFrame* frame);

    CMPAStream* m_pStream;
    DWORD m_dwOffset;     // of the frame holding the header
    DWORD m_dwFrames = 0;
    DWORD m_dwBytes = 0;
    DWORD m_dwQuality = 0;
    std::vector<DWORD> m_pnToc;  // the seek table
    DWORD m_dwTableSize = 0;

protected:
    CVBRHeader(CMPAStream* stream, DWORD offset) : m_pStream(stream), m_dwOffset(offset) {}
};

class CXINGHeader : public CVBRHeader {
public:
    // Null when the frame holds no "Xing" or "Info" text; throws
    // CMPAException code 4 when the header is cut short.
    static CXINGHeader* FindHeader(const CMPAFrame* frame);
    ~CXINGHeader() override;
    DWORD SeekPosition(float percent) const override;

    DWORD m_dwFlags = 0;
    CLAMETag* m_pLAMETag = nullptr;

private:
    CXINGHeader(const CMPAFrame* frame, DWORD headerStart);
};

class CVBRIHeader : public CVBRHeader {
public:
    static CVBRIHeader* FindHeader(const CMPAFrame* frame);
    DWORD SeekPosition(float percent) const override;

    DWORD m_dwVersion = 0;
    DWORD m_dwDelay = 0;
    DWORD m_dwScale = 0;
    DWORD m_dwEntrySize = 0;
    DWORD m_dwFramesPerEntry = 0;
    double m_dLengthSec = 0.0;  // samples per frame x frames / sample rate

private:
    CVBRIHeader(const CMPAFrame* frame);
};
