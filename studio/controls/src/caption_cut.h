// Shortening a one-line caption that is too wide: how many characters are kept
// before "..." for the room, from the caption's average character width.
#pragma once

namespace controls {

// room / (textWidth / count) - 4, within 0..count. An average width below one pixel
// gives count (every character fits as far as the average tells).
int CaptionKeep(int room, int textWidth, int count);

}  // namespace controls
