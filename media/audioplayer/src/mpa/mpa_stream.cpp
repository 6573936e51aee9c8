/*
 * Supplies the parser with bytes at 32-bit offsets through one cached window of the file.
 * ReadBytes answers from the window when the whole request lies inside it and otherwise has
 * FillBuffer load a new one, which invalidates pointers handed out before. The window is mutable
 * state behind const methods, so concurrent reads of one stream need outside locking.
 */
#include "mpa_stream.h"

#include "mpa_exception.h"

#include <algorithm>

DWORD CMPAStream::ReadBEValue(const BYTE* p, DWORD bytes) {
    DWORD value = 0;
    // The first byte ends up highest: 01 02 gives 258 here and 513 in ReadLEValue.
    for (DWORD i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

DWORD CMPAStream::ReadLEValue(const BYTE* p, DWORD bytes) {
    DWORD value = 0;
    for (DWORD i = bytes; i > 0; --i) value = (value << 8) | p[i - 1];
    return value;
}

CMPAFileStream::CMPAFileStream(const wchar_t* fileName) : CMPAStream(fileName), m_buffer(kInitBufferSize) {
    m_hFile = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) throw CMPAException(CMPAException::ErrOpenFile, fileName, "CreateFile", true);
    FillBuffer(0, kInitBufferSize);
}

CMPAFileStream::~CMPAFileStream() {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

DWORD CMPAFileStream::GetSize() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        throw CMPAException(CMPAException::ErrReadFile, GetFilename(), "GetFileSize", true);
    // The parser addresses files with 32-bit offsets.
    return size.QuadPart > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<DWORD>(size.QuadPart);
}

void CMPAFileStream::FillBuffer(DWORD offset, DWORD size) const {
    if (m_buffer.size() < size) m_buffer.resize(size);
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (!SetFilePointerEx(m_hFile, at, nullptr, FILE_BEGIN))
        throw CMPAException(CMPAException::ErrSetPosition, GetFilename(), "SetFilePointer", true);
    DWORD read = 0;
    m_bufferOffset = offset;
    // Marked empty before reading, so a failed read cannot leave old bytes passing as the new
    // window. A short read is no error here; the filled count records it.
    m_bufferFilled = 0;
    if (!ReadFile(m_hFile, m_buffer.data(), size, &read, nullptr))
        throw CMPAException(CMPAException::ErrReadFile, GetFilename(), "ReadFile", true);
    m_bufferFilled = read;
}

BYTE* CMPAFileStream::ReadBytes(DWORD count, DWORD& offset, bool advance, bool reverse) const {
    // Computed in 64 bits, since offset + count could wrap near 4 GB and pass the range test.
    const unsigned long long end = static_cast<unsigned long long>(offset) + count;
    bool cached = offset >= m_bufferOffset && end <= static_cast<unsigned long long>(m_bufferOffset) + m_bufferFilled;
    if (!cached) {
        DWORD size = std::max<DWORD>(kInitBufferSize, count);
        DWORD start = offset;
        // The window ends where the request ends: 10 bytes at offset 5000 load 3986 to 5010, so
        // the next reads further back hit the cache.
        if (reverse) start = end >= size ? static_cast<DWORD>(end - size) : 0;
        FillBuffer(start, size);
        if (end > static_cast<unsigned long long>(m_bufferOffset) + m_bufferFilled || offset < m_bufferOffset)
            throw CMPAEndOfFileException(GetFilename());
    }
    BYTE* p = m_buffer.data() + (offset - m_bufferOffset);
    if (advance) offset += count;
    return p;
}
