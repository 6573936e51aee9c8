// Where a song of the song database lives: its local song and lyric files and
// the addresses they are downloaded from, all built from the song's code.
#pragma once

#include <afx.h>

struct SongFiles {
    CString songPath;   // "D:/audio/C/<code>.xm"
    CString lyricPath;  // "D:/audio/KSC/<code>.hrt"
    CString songUrl;    // <song server>/audio/C/<code>.xm
    CString lyricUrl;   // <song server>/audio/Ksc/<code>.hrt
};

// The code comes from the server and becomes part of paths and URLs: only a
// non-empty code of ASCII letters, digits, "-" and "_" that is no device name
// (CON, NUL, COM1 ...: IsDeviceName) is used.
bool IsSafeSongCode(const CString& code);

// The files of a code (IsSafeSongCode must hold); the server is the
// "SongServerUrl" network setting.
SongFiles SongFilesOf(const CString& code);
