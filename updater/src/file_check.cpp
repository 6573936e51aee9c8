/*
 * Gives the size and the MD5 of a file, which the update worker compares with the database's
 * values before it installs a download.
 */
#include "updater/file_check.h"

#include <wincrypt.h>

#include <vector>

// -1 when the status cannot be read, a value no file under 2 GB can give.
int QueryFileSize(CString path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return -1;
    return (int)(DWORD)(status.m_size & 0xFFFFFFFFu);
}

// Empty on any failure, which never matches the non-empty MD5 the caller compares it with.
CString FileMD5(const CString& path) {
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return CString();
    CString hex;
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        std::vector<BYTE> buffer(64 * 1024);
        bool ok = true;
        DWORD read = 0;
        // A successful read of 0 bytes is the end of the file; a failed read clears ok, so no
        // digest of half a file is returned.
        while (ok && (ok = ::ReadFile(file, buffer.data(), (DWORD)buffer.size(), &read, nullptr) != FALSE) && read > 0)
            ok = ::CryptHashData(hash, buffer.data(), read, 0) != FALSE;
        BYTE digest[16];
        DWORD size = sizeof(digest);
        if (ok && ::CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == sizeof(digest))
            for (BYTE b : digest) hex.AppendFormat(L"%02x", b);
    }
    if (hash != 0) ::CryptDestroyHash(hash);
    if (provider != 0) ::CryptReleaseContext(provider, 0);
    ::CloseHandle(file);
    return hex;
}
