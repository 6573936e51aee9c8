// Whole songs converted between MP3 and the stored (".xm") form, as the
// converter program does it.
#pragma once

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace storedform {

// Frames of a song: (offset, size) in the MP3, in order, not overlapping.
typedef std::vector<std::pair<DWORD, DWORD>> FrameList;

// The stored bytes of an MP3 whose frames are given.
std::vector<BYTE> StoreBytes(const std::vector<BYTE>& mp3, const FrameList& frames);
// The MP3 bytes of a stored song.
std::vector<BYTE> RestoreBytes(const std::vector<BYTE>& stored);

// The frames of an MP3 file inside its audio data (tags left out), as the
// parser walks them; false with a message when the file is no MPEG audio or
// two of its frames overlap.
bool ListFrames(const wchar_t* mp3Path, FrameList* frames, std::string* error);

// Converts files; false with a message on failure. Storing checks that the
// stored song reads back to the same MP3.
bool StoreFile(const wchar_t* mp3Path, const wchar_t* storedPath, std::string* error);
bool RestoreFile(const wchar_t* storedPath, const wchar_t* mp3Path, std::string* error);

bool ReadWholeFile(const wchar_t* path, std::vector<BYTE>* bytes);
bool WriteWholeFile(const wchar_t* path, const std::vector<BYTE>& bytes);

}  // namespace storedform
