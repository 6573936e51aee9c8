// Byte sources of the MPEG audio parser. The file stream keeps a cache of at
// least 1024 bytes, so that the many small reads of frame and tag searches do
// not each reach the file.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

class CMPAStream {
public:
    explicit CMPAStream(const wchar_t* fileName) : m_fileName(fileName != nullptr ? fileName : L"") {}
    virtual ~CMPAStream() = default;
    CMPAStream(const CMPAStream&) = delete;
    CMPAStream& operator=(const CMPAStream&) = delete;

    virtual DWORD GetSize() const = 0;
    // Pointer to count bytes at offset (valid until the next read); with
    // advance the offset moves on by count. Throws CMPAEndOfFileException when
    // fewer than count bytes are there. A reverse read fills its cache with the
    // bytes before the offset, for searches that walk backwards.
    virtual BYTE* ReadBytes(DWORD count, DWORD& offset, bool advance = true, bool reverse = false) const = 0;

    const wchar_t* GetFilename() const { return m_fileName.c_str(); }

    static DWORD ReadBEValue(const BYTE* p, DWORD bytes);
    static DWORD ReadLEValue(const BYTE* p, DWORD bytes);

protected:
    std::wstring m_fileName;
};

class CMPAFileStream : public CMPAStream {
public:
    // Opens an existing file for reading, sharing reading and writing (a file
    // still being downloaded can be measured). Throws CMPAException code 0.
    explicit CMPAFileStream(const wchar_t* fileName);
    ~CMPAFileStream() override;

    DWORD GetSize() const override;
    BYTE* ReadBytes(DWORD count, DWORD& offset, bool advance = true, bool reverse = false) const override;

private:
    static constexpr DWORD kInitBufferSize = 1024;

    void FillBuffer(DWORD offset, DWORD size) const;

    HANDLE m_hFile;
    mutable std::vector<BYTE> m_buffer;
    mutable DWORD m_bufferOffset = 0;
    mutable DWORD m_bufferFilled = 0;
};
