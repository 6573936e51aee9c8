/*
 * Decides whether a song code may be used as a file name, and builds the local paths and download
 * addresses of a song and its lyric from it.
 */
#include "music/song_files.h"

#include "net/file_names.h"
#include "net/net_settings.h"

// A slash, dot or colon is refused, so the code cannot lead out of the fixed folders. SongFilesOf
// does not check this itself; callers do it first.
bool IsSafeSongCode(const CString& code) {
    if (code.IsEmpty()) return false;
    for (int i = 0; i < code.GetLength(); ++i) {
        const wchar_t c = code[i];
        const bool safe = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                          c == L'-' || c == L'_';
        if (!safe) return false;
    }
    // "CON.xm" or "nul.hrt" would open a device, not a file.
    return !IsDeviceName(code);
}

SongFiles SongFilesOf(const CString& code) {
    const CString server = NetSettings::SongServerUrl();
    SongFiles files;
    files.songPath = L"D:/audio/C/" + code + L".xm";
    files.lyricPath = L"D:/audio/KSC/" + code + L".hrt";
    files.songUrl = server + L"/audio/C/" + code + L".xm";
    files.lyricUrl = server + L"/audio/Ksc/" + code + L".hrt";
    return files;
}
