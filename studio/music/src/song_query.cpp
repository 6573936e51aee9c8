#include "music/song_query.h"

#include "net/song_db_client.h"

const wchar_t kDefaultSongQuery[] = L"select * from TotalSong order by Code desc limit 100";

CString SongSearchQuery(const CString& text) {
    if (text.IsEmpty()) return kDefaultSongQuery;
    CString sql;
    sql.Format(L"select * from TotalSong where PinYin like '%%%s%%' order by Num asc limit 100",
               SongDbClient::EscapeSqlText(text).GetString());
    return sql;
}
