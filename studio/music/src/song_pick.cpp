// Loading a song: a picked row of the list, or a local MP3 file.
#include "music/music_tab.h"

#include <afxdlgs.h>

#include <algorithm>

#include "GlyphStage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "log_file.h"
#include "music/music_tab_state.h"

namespace {

const wchar_t kStopPlayingFirst[] = L"请先停止播放!";
const CRect kSongLine(90, 7, 800, 40);

// A folder of that name does not count as the file.
bool FileExists(const CString& path) {
    const DWORD attributes = ::GetFileAttributesW(path.GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A server text for the trace log: control characters would break its lines.
CString ForLog(const CString& text) {
    CString out;
    // At most 100 characters are kept, so a long text cannot flood the log.
    for (int i = 0; i < text.GetLength() && i < 100; ++i) out += text[i] < 0x20 || text[i] == 0x7F ? L'?' : text[i];
    return out;
}

CString FileNameOf(const CString& path) {
    // Without a slash both searches give -1, and Mid(0) returns the whole text.
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(slash + 1);
}

}  // namespace

void ChlidSetView_Mp3Dlg::OnSongDblClk(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    m_strStatus.Empty();
    RepaintStatusLine();
    const int index = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
    // A double click beside the rows gives -1.
    if (index < 0 || index >= (int)m_listSongs.m_vecSongs.size()) return;
    // A copy, because PickSong can show message boxes, and a query handled meanwhile would rebuild
    // the vector.
    const SongEntry song = m_listSongs.m_vecSongs[(size_t)index];
    PickSong(song);
}

// Loads the song if its file is present, otherwise offers to download it. A finished download only
// changes the status text, so the song has to be picked again to load.
void ChlidSetView_Mp3Dlg::PickSong(const SongEntry& song) {
    // The code comes from the database and becomes part of file paths, so it is checked before any
    // path is built.
    if (!IsSafeSongCode(song.Code)) {
        CLogFile::WriteLog(L"song code refused: " + ForLog(song.Code));
        return;
    }
    const SongFiles files = SongFilesOf(song.Code);
    CString title = song.Name;
    title.Trim();
    if (FileExists(files.songPath)) {
        if (g_bMusicPlaying) {
            MessageBox(kStopPlayingFirst, nullptr, MB_OK);
            return;
        }
        g_bSongLoaded = true;
        CLogFile::WriteLog(L"KaraokeLyricOpen");
        // A lyric that does not open only clears this flag; the song is loaded all the same.
        g_bLyricOpened = KaraokeLyricOpen(files.lyricPath, title, song.Singer) != 0;
        CLogFile::WriteLog(L"qel_player_play");
        // Songs are kept in the player's stored form (".xm").
        SetSongLength(qel_player_play(files.songPath, 0, true, true, false, false));
        CLogFile::WriteLog(L"qel_player_pause");
        // Playing and pausing at once loads the song and gives its length without letting it run
        // on.
        qel_player_pause();
        CLogFile::WriteLog(L"m_curmp3name");
        m_curmp3name = title;
        InvalidateRect(&kSongLine, TRUE);
        return;
    }
    // One song download at a time.
    if (IsDownloading()) return;
    if (MessageBox(L"歌曲文件不存在，是否下载?", nullptr, MB_YESNO) != IDYES) return;
    StartDownload(files);
}

void ChlidSetView_Mp3Dlg::OnOpenMp3() {
    // OFN_NOCHANGEDIR keeps the working directory, on which relative paths such as the "res//"
    // pictures depend.
    CFileDialog dialog(TRUE, L"SUB FILE(*.mp3)", nullptr,
                       OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                       L"SUB Files(*.mp3)|*.mp3||", this);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (!path.IsEmpty()) LoadLocalSong(path);
}

// Opens the lyric lying beside the file, then tries the file in the stored form and, on a negative
// length, as a plain MP3.
void ChlidSetView_Mp3Dlg::LoadLocalSong(const CString& path) {
    if (g_bMusicPlaying) {
        MessageBox(kStopPlayingFirst, nullptr, MB_OK);
        return;
    }
    // song.mp3 → song.hrt: the extension's three characters replaced.
    const CString lyricPath = path.Left(std::max(path.GetLength() - 3, 0)) + L"hrt";
    const CString name = FileNameOf(path);
    g_bLyricOpened = KaraokeLyricOpen(lyricPath, name, L"") != 0;
    int length = qel_player_play(path, 0, true, true, false, false);
    // A plain MP3: download mode reads a complete local file as it is.
    if (length < 0) length = qel_player_play(path, 0, true, false, false, true);
    SetSongLength(length);
    // Zero counts as not loaded too, though only a negative length causes the second try.
    if (length < 1) {
        g_bSongLoaded = false;
        return;
    }
    qel_player_pause();
    m_curmp3name = name;
    InvalidateRect(&kSongLine, TRUE);
    g_bSongLoaded = true;
}
