// One song row of the music tab's list, as the song database gave it.
#pragma once

#include <afx.h>

struct SongEntry {
    CString Code;       // song code: names the song and lyric files
    CString Name;       // title, leading white space removed
    CString Singer;     // performer
    int Mp3Format = 0;  // the database's Mp3Format column, carried along
};
