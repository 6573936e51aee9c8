// The karaoke song's process-wide state as the music tab and the video panel
// share it: the tab itself, the three music state flags of the studio core
// (music playing, song loaded, lyric opened) and the caption switch. The tab
// loads a picked song paused and sets song loaded and lyric opened; the
// panel's play control sets music playing, resumes what was loaded and clears
// the three flags when it stops.
#pragma once

#include "music_state.h"
#include "panel_links.h"

class ChlidSetView_Mp3Dlg;

// The music tab, set at the end of its initialisation (with g_pMusicTabLink);
// null before it and once the tab is gone.
extern ChlidSetView_Mp3Dlg* g_pMp3Dlg;

// The caption switch (UI thread only): handed to the lyric renderer's caption
// display on each click, then inverted, so the first click hides the captions.
extern bool g_bCaptionHidden;
