// Wide text as 8-bit text of the thread's ANSI code page, the form the media
// player takes paths in and the trace log stores its lines in.
#pragma once

#include <afx.h>

// Characters the code page lacks become its replacement character.
CStringA ToThreadAnsi(const CString& text);

// True when every character of the text has its own in the code page (no "?"
// and no look-alike in its place).
bool FitsCodePage(const CString& text, UINT codePage = CP_THREAD_ACP);
