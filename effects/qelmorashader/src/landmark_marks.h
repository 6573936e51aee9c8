// Marks of the face landmarks: a yellow 3 x 3 square on each point.
#pragma once

namespace QelmoraExampleSpace {

// points: count (x, y) pairs in pixels of the width x height frame (4 bytes a
// pixel, B, G, R, A). Squares are clipped to the frame; the fourth byte is kept.
void DrawLandmarkMarks(unsigned char* frame, int width, int height, const float* points, int count);

}  // namespace QelmoraExampleSpace
