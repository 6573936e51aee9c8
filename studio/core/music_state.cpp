/*
 * Defines the one shared flag set; its flags start out false.
 */
#include "music_state.h"

MusicStateFlags g_musicState;
