// A download's local file, written as <path>.part and renamed to the path only
// when complete, so a cut download never looks like a present file. Anything
// not committed is deleted.
#pragma once

#include <afx.h>

class PartFile {
public:
    explicit PartFile(const CString& path);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Makes the missing folders of the path and creates the part file empty.
    bool Create();
    bool Write(const char* bytes, DWORD count);
    // Closes the part file and renames it to the path, replacing an older file.
    bool Commit();

private:
    void Discard();

    CString m_path;
    CString m_partPath;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_committed = false;
};
