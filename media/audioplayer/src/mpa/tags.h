// Tags around the audio data of a song: ID3v1, ID3v2, Lyrics3, APE and
// MusicMatch at its start or end, and the LAME tag inside a Xing frame. Only
// their places, sizes and versions are read.
#pragma once

#include "mpa_stream.h"

#include <string>

class CTag {
public:
    virtual ~CTag() = default;
    DWORD GetOffset() const { return m_dwOffset; }
    DWORD GetEnd() const { return m_dwOffset + m_dwSize; }
    DWORD GetSize() const { return m_dwSize; }
    const char* GetName() const { return m_szName; }
    float GetVersion() const { return m_fVersion; }
    bool IsAppended() const { return m_bAppended; }

protected:
    CTag(CMPAStream* stream, const char* name, bool appended, DWORD offset = 0, DWORD size = 0)
        : m_pStream(stream), m_szName(name), m_bAppended(appended), m_dwOffset(offset), m_dwSize(size) {}

    CMPAStream* m_pStream;
    const char* m_szName;
    bool m_bAppended;
    DWORD m_dwOffset;
    DWORD m_dwSize;
    float m_fVersion = 0.0f;
};

// Each finder looks at the end of [begin, end) when appended is set, else at
// its start, and returns a new tag or null; a malformed tag may throw.
class CID3V1Tag : public CTag {
public:
    static CID3V1Tag* FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end);

private:
    CID3V1Tag(CMPAStream* stream, DWORD offset);
};

class CID3V2Tag : public CTag {
public:
    static CID3V2Tag* FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end);

private:
    CID3V2Tag(CMPAStream* stream, bool appended, DWORD offset, DWORD size, float version);
};

class CLyrics3Tag : public CTag {
public:
    static CLyrics3Tag* FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end);

private:
    CLyrics3Tag(CMPAStream* stream, DWORD offset, DWORD size, float version);
};

class CAPETag : public CTag {
public:
    static CAPETag* FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end);

private:
    CAPETag(CMPAStream* stream, bool appended, DWORD offset, DWORD size, float version);
};

class CMusicMatchTag : public CTag {
public:
    static CMusicMatchTag* FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end);

private:
    CMusicMatchTag(CMPAStream* stream, DWORD offset, DWORD size, float version);
};

// The LAME encoder's tag, read from the 36 bytes after "LAME" starts.
class CLAMETag : public CTag {
public:
    // Null when the bytes do not begin with "LAME".
    static CLAMETag* FindTag(CMPAStream* stream, DWORD offset, const BYTE* bytes, DWORD count);

    bool IsVersionAtLeast(DWORD major, DWORD minor) const;
    const char* GetVBRMethodName() const;

    std::string m_strEncoder;
    DWORD m_dwMajor = 0;
    DWORD m_dwMinor = 0;
    DWORD m_dwTagRevision = 0;
    DWORD m_dwVBRMethod = 0;
    DWORD m_dwLowpassFilterHz = 0;
    DWORD m_dwBitrate = 0;  // kbit/s: the ABR target, CBR rate or VBR minimum
    bool m_bSimpleTag = true;  // an encoder older than 3.90 wrote only its name

    static constexpr DWORD kTagBytes = 36;

private:
    CLAMETag(CMPAStream* stream, DWORD offset) : CTag(stream, "LAME", false, offset, kTagBytes) {}
};
