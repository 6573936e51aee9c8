// Rewrites a QuickTime or MP4 file so that its index ("moov") comes before
// the media data: players can then start before the whole file has arrived.
// The output holds "ftyp", then "moov" with every chunk offset moved by the
// size of "moov", then the rest of the input. Progress goes to standard
// output, errors to standard error.
#pragma once

namespace compressor {

// 0: done, or nothing to do (the last top-level atom is not "moov", so the
// index is in front already or the file is not QuickTime); 1: error.
int MoveMoovToFront(const char* input, const char* output);

}  // namespace compressor
