// Wide text as 8-bit text of the thread's ANSI code page, the form the media
// player takes paths in and the trace log stores its lines in.
#pragma once

#include <afx.h>

// Characters the code page lacks become its replacement character.
CStringA ToThreadAnsi(const CString& text);
