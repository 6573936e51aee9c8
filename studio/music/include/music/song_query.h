// The SQL the music tab sends to the song database.
#pragma once

#include <afx.h>

// The 100 highest song codes.
extern const wchar_t kDefaultSongQuery[];

// The songs whose PinYin contains the text (escaped for the SQL string
// literal), by number; the default query for an empty text.
CString SongSearchQuery(const CString& text);

// What the empty song list tells the user after a query: that the song
// database could not be reached, that a search found nothing, or that the
// catalogue is empty; "" when rows came back.
CString SongListNotice(bool reached, int rows, const CString& searchText);
