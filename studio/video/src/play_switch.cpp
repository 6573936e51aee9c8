// The play switch (6003) and the track choice (6004): the karaoke song the
// music tab loaded paused, its lyric and the song-end watcher.
#include "GlyphStage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "music_state.h"
#include "panel_links.h"
#include "panel_state.h"
#include "video/ChlidVideoDlg.h"

void CChlidVideoDlg::PlayPause() {
    if (!g_bPlaying) {
        g_bPlaying = true;
        g_musicState.musicOn = true;
        if (g_musicState.songLoaded) {
            qel_player_resume();
            ApplyTrackChoice();
            m_songWatcher.Start(m_hWnd, WM_VIDEO_SONG_END, ++m_songWatchTicket);
        }
        if (g_musicState.lyricReady) {
            KaraokeLyricSetPos(m_nLyricStartPos);
            KaraokeLyricPlay();
        }
    } else {
        StopPlayback();
    }
}

void CChlidVideoDlg::StopPlayback() {
    g_bPlaying = false;
    g_musicState.musicOn = false;
    g_musicState.songLoaded = false;
    g_musicState.lyricReady = false;
    ++m_songWatchTicket;  // a song end already posted no longer counts
    m_songWatcher.Stop();
    if (MusicTabLink* tab = g_pMusicTabLink) {
        tab->ClearSongName();
        tab->SetSongLength(0);
    }
    qel_player_stop();
    KaraokeLyricStop();
}

void CChlidVideoDlg::ApplyTrackChoice() { qel_player_original(m_bCompany ? 1 : 0); }

LRESULT CChlidVideoDlg::OnSongEnd(WPARAM wParam, LPARAM) {
    if (wParam != m_songWatchTicket || !g_bPlaying) return 0;
    DuiMessageHandler(kPlayPause, m_pCheckBoxPlayPause);
    m_pCheckBoxPlayPause->SetCheck(false, true);
    return 0;
}
