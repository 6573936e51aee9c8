// Zip archives over minizip: unpacking into a folder, packing files, and the two
// folder helpers they use. Paths are wide; minizip gets them, and entry names are
// read and written, in the thread's ANSI code page.
#pragma once

#include <afx.h>

#include <functional>

// Unpacks every entry (or, with a non-empty extension such as ".png", only the
// entries with that extension, compared in lower case) into folder, dropping the
// entries' folder parts. Names are taken as the system resolves them (trailing
// dots and spaces of each part dropped); entries whose names would leave the
// folder (a part of only dots, a drive, an absolute path), name a device or do
// not fit 260 bytes are refused; an entry that cannot be read is skipped and
// leaves no file. TRUE when the archive was opened and walked. An archive whose
// entries together come to more than maxBytes (-1: the UnpackMaxMB network
// setting) is stopped there: FALSE, and nothing it wrote stays. An archive of
// more entries than the UnpackMaxEntries setting allows is refused before
// anything is written: FALSE. A stop check that answers true (asked between
// pieces of every entry) ends the unpacking the same way: FALSE, nothing stays.
BOOL UnzipToFolder(CString zipPath, CString folder, CString extension, long long maxBytes = -1,
                   const std::function<bool()>& stop = nullptr);
// The same, keeping each entry's folder parts below folder; folder entries are
// made (and checked) like file entries.
BOOL UnzipToFolderTree(CString zipPath, CString folder, CString extension, long long maxBytes = -1,
                       const std::function<bool()>& stop = nullptr);
// A new archive of the files that lie directly in folder; TRUE when the archive
// file exists afterwards.
BOOL ZipFolderFiles(CString folder, CString zipPath);
// Adds one file to an existing archive.
void ZipAddFile(CString zipPath, CString filePath);
// TRUE when a search of path\*.* finds a folder or an archive-marked file first.
BOOL FolderExists(CString path);
// Creates every folder of the path; TRUE only when the deepest one was newly made.
BOOL CreatePath(const wchar_t* path);
// name = the part of path after its last backslash.
void GetFileNameFromPath(CString path, CString& name);
