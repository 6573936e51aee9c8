// Scrambled lyric scripts (".hrt"): 7 digits of the payload length and the payload,
// each byte XORed with the key byte that follows the digits.
//
//   offset 0  7 bytes  payload length N, ASCII decimal digits, XORed with K
//   offset 7  1 byte   key K
//   offset 8  N bytes  the ".ksc" script, XORed with K
#pragma once

#include <afx.h>

namespace glyphstage {

// Where a scrambled script is unscrambled for reading: "20002.hrt" in the user's
// temporary folder.
CString UnscrambledScriptPath();

// Writes the payload of `source` to `target` (created or replaced). A payload
// shorter than its stated length ends at the end of the file. False when either
// file cannot be opened.
bool UnscrambleScript(const CString& source, const CString& target);

}  // namespace glyphstage
