// FFmpeg's chromakey filter at its best on a generated scene: its similarity
// and blend swept over a grid, the best settings picked with the truth.
//
// chromakey's alpha depends on a pixel's chroma distance from the key colour
// only, through the two settings. Three outputs with a wide blend read that
// distance for every pixel, so that the whole grid is judged from histograms in
// a moment; the few best settings are then run for real, and the figures given
// are those of FFmpeg's own output.
#pragma once

#include <string>

#include "key_quality.h"

namespace vistamat_test {

struct ChromakeySetting {
    double similarity = 0, blend = 0;
};

struct ChromakeyBest {
    bool ran = false;
    int compared = 0;                // settings of the grid
    KeyQuality frame;                // at the setting with the least alpha error over the frame
    ChromakeySetting frameSetting;
    double edgeError = 0;            // the least edge error of any setting
    ChromakeySetting edgeSetting;
};

// Keys the scene with ffmpeg.exe; files go to the current folder (and are removed).
ChromakeyBest SweepChromakey(const KeyJudge& judge, const std::string& name);

}  // namespace vistamat_test
