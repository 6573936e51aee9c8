/*
 * Defines the four players and joins each to its engine input. Binding must come before the first
 * Open, since a player without a sink drops its pictures.
 */
#include "clip_players.h"

#include "Vistamat1080.h"

// Built in this order, so they take the ids 21 to 24.
ClipPlayer g_firstVideoPlayer;
ClipPlayer g_secondVideoPlayer;
ClipPlayer g_backgroundPlayer;
ClipPlayer g_frontOverlayPlayer;

void CopyCap2BufSink(int width, int height, const BYTE* pixels) { copycap2buf(width, height, pixels, 0); }

void BindClipPlayersToEngine(HWND owner) {
    g_firstVideoPlayer.SetFrameSink(&copypeompgbuf);
    g_secondVideoPlayer.SetFrameSink(&CopyCap2BufSink);
    // Replaces the constructor's 1080 x 1920, which an Open with keepSize would otherwise use.
    g_secondVideoPlayer.SetSize(1280, 720);
    g_backgroundPlayer.SetFrameSink(&copympegbuf);
    g_frontOverlayPlayer.SetFrameSink(&copyfrantmpg);
    g_frontOverlayPlayer.SetSize(1080, 1920);
    for (ClipPlayer* player : {&g_firstVideoPlayer, &g_secondVideoPlayer, &g_backgroundPlayer, &g_frontOverlayPlayer}) {
        player->SetOwnerWindow(owner);
        player->SetLoop();
    }
}
