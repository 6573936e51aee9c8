// Lines of a text file in the Chinese ANSI code page (GBK, 936), read as wide text.
#pragma once

#include <afx.h>

#include <cstdio>

namespace glyphstage {

class GbkTextFile {
public:
    GbkTextFile() = default;
    ~GbkTextFile();
    GbkTextFile(const GbkTextFile&) = delete;
    GbkTextFile& operator=(const GbkTextFile&) = delete;

    bool Open(const CString& path);
    // The next line without its line end; false at the end of the file or on a
    // read error.
    bool ReadLine(CString& line);

private:
    FILE* file_ = nullptr;
};

// GBK bytes to wide text.
CString GbkToWide(const char* bytes, int length);

}  // namespace glyphstage
