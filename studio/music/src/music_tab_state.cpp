/*
 * Holds the process-wide tab pointer and caption flag, initially unset.
 */
#include "music/music_tab_state.h"

ChlidSetView_Mp3Dlg* g_pMp3Dlg = nullptr;
bool g_bCaptionHidden = false;
