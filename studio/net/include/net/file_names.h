// Names that come from outside (a store page, the song database, an archive) and
// become files or folders, checked as the system will resolve them.
#pragma once

#include <afx.h>

// A name the system opens as a device in whatever folder it stands: CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9 (the digit also a superscript ¹, ² or ³),
// CONIN$ or CONOUT$ in any case, also with an extension or with spaces before
// it ("nul.txt", "COM1 .xm", "LPT².zip").
bool IsDeviceName(const CString& name);

// One part of a path as the system creates it: trailing dots and spaces are
// dropped ("sub." and "sub " both name "sub", ".. " names "").
CString ResolvedPathPart(const CString& part);
