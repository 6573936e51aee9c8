// Grey pictures cut from a B, G, R, A frame for the face search and the landmark
// predictor.
#pragma once

#include <dlib/array2d.h>

#include <cstdint>
#include <vector>

#include "geometry.h"

namespace facekit {

using GreyImage = dlib::array2d<unsigned char>;

struct FrameView {
    const unsigned char* pixels = nullptr;  // B, G, R, A
    int width = 0;
    int height = 0;
};

inline int Luma(const unsigned char* bgra) {
    return (bgra[2] * 77 + bgra[1] * 150 + bgra[0] * 29 + 128) >> 8;
}

// The frame at half size in grey (each pixel the mean of a 2 x 2 block).
void HalfSizeGrey(const FrameView& frame, GreyImage& out);

// out (width x height) = the area average of `source` over the rectangle
// (x0, y0)-(x0 + width / scale, y0 + height / scale) of source pixels; scale <= 1.
// Parts outside the source read as its nearest edge.
void ResampleArea(const GreyImage& source, float x0, float y0, float scale, int width, int height, GreyImage& out);

// out (size x size) = the frame seen through chipToFrame (chip pixel (i, j) ->
// frame point, both with pixel centres on integers), bilinear; when one chip
// pixel spans two or more frame pixels the frame is first averaged over blocks
// of about a chip pixel. Outside the frame reads mid grey.
void SampleChip(const FrameView& frame, const Similarity& chipToFrame, int size, GreyImage& out);

}  // namespace facekit
