// MD5 digests (RFC 1321) as 32 uppercase hexadecimal characters. A file's
// digest covers only its first 5000 blocks of 1024 bytes: a quick fingerprint
// of a large media file's beginning.
#pragma once

#include <afx.h>

class CMD5Checksum {
public:
    // "" when the file cannot be opened; a read failure throws the
    // framework's CFileException*.
    static CString GetFileMD5(CString path);
    // Digest of the text's UTF-16LE bytes, without a terminator.
    static CString GetTextMD5(CString text);

    CMD5Checksum();
    virtual ~CMD5Checksum() = default;

    void Update(const BYTE* input, ULONG length);
    // Pads, appends the bit count and returns the digest.
    CString Final();

protected:
    void Transform(const BYTE block[64]);

    BYTE m_lpszBuffer[64];
    ULONG m_nCount[2];  // message length in bits modulo 2^64, low word first
    ULONG m_lMD5[4];
};
