// The control pictures a test writes into "res" of its working folder, where the
// controls load them from; one flat colour per cell, so a pixel tells the cell.
#pragma once

#include "picture_files.h"

// Writes the picture as res/<file> (PNG with alpha).
bool WriteResPicture(const wchar_t* file, const Picture& picture);
// Removes res/<file>.
void RemoveResPicture(const wchar_t* file);
