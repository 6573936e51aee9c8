/*
 * Builds the SQL behind the song list and chooses the notice for an empty one.
 */
#include "music/song_query.h"

#include "net/song_db_client.h"

const wchar_t kDefaultSongQuery[] = L"select * from TotalSong order by Code desc limit 100";

CString SongSearchQuery(const CString& text) {
    if (text.IsEmpty()) return kDefaultSongQuery;
    CString sql;
    // Format turns each "%%" into "%", so "abc" gives like '%abc%', a match anywhere in PinYin.
    sql.Format(L"select * from TotalSong where PinYin like '%%%s%%' order by Num asc limit 100",
               SongDbClient::EscapeSqlText(text).GetString());
    return sql;
}

CString SongListNotice(bool reached, int rows, const CString& searchText) {
    // Tested first, since a failed query also leaves zero rows.
    if (!reached) return L"无法连接歌曲库，请检查网络后重新搜索";
    if (rows > 0) return CString();
    if (searchText.IsEmpty()) return L"歌曲库中还没有歌曲";
    return L"没有找到与“" + searchText + L"”相符的歌曲";
}
