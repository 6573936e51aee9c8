// Puts verified files in place of the installed ones, keeping each old file in a
// backup folder until the whole update has succeeded, so that a failed update
// can put every installed file back as it was.
#pragma once

#include <afx.h>

#include <vector>

class FileReplacer {
public:
    // Old files go to backupFolder (named relative to programFolder), under their
    // path relative to the program folder.
    FileReplacer(const CString& programFolder, const CString& backupFolder);

    enum class Result {
        Replaced,
        Blocked,  // a move failed (another process holds the file, say): may pass later
        Refused,  // the destination or its backup is a folder or lies behind a reparse point: never replaced
    };
    // Moves newFile to programFolder\relativePath; an existing file there
    // (read-only cleared) is moved to the backup folder first. Anything but
    // Replaced leaves everything as it was.
    Result Replace(const CString& newFile, const CString& relativePath);
    // Undoes every replacement, the last first: each new file goes back where it
    // came from and the old file, with its attributes, back in place.
    void RestoreAll();
    int ReplacedCount() const { return (int)m_done.size(); }

private:
    struct Replaced {
        CString newFile;
        CString destination;
        CString backup;  // empty: there was no old file
        DWORD attributes;
    };

    CString m_programFolder;
    CString m_backupFolder;
    std::vector<Replaced> m_done;
};
