// The SQL the music tab sends to the song database.
#pragma once

#include <afx.h>

// The 100 highest song codes.
extern const wchar_t kDefaultSongQuery[];

// The songs whose PinYin contains the text (escaped for the SQL string
// literal), by number; the default query for an empty text.
CString SongSearchQuery(const CString& text);
