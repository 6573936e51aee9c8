// The program's trace log: a few lines about clip opening and the tabs'
// initialisation in "QelProjectOpen.log" in the working directory.
#pragma once

#include <afx.h>

class CLogFile {
public:
    CLogFile() = default;
    virtual ~CLogFile() = default;

    // Appends "HH:MM:SS: " + text + CR LF in the thread's ANSI code page,
    // creating the file when it is missing. Each call opens and closes the
    // file; a file that cannot be opened drops the line. Always 1.
    static int WriteLog(CString text);
};
