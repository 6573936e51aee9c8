// Songs and lyrics made by the tests: a 3 s stereo tone song (440 Hz left,
// 880 Hz right) encoded with FFmpeg and stored in the player's ".xm" form with
// QelXmConvert, and ".hrt" lyrics scrambled from GBK ".ksc" scripts.
#pragma once

#include <afx.h>

#include <string>

namespace musictest {

// Made once per test program (false with a message when a tool failed).
bool MakeSongs(std::string* error);
// The plain MP3 and its stored form.
const std::string& ToneMp3();
const std::string& ToneXm();
// A lyric of two lines in its scrambled form; its first line starts at once.
std::string ToneLyric();

// The tab's local files of a code.
CString SongPath(const wchar_t* code);
CString LyricPath(const wchar_t* code);
// Puts the stored song (and its lyric) where the tab looks for them.
void PutSong(const wchar_t* code, bool withLyric);
// Removes the song's and lyric's files and their ".part" files.
void RemoveSong(const wchar_t* code);

}  // namespace musictest
