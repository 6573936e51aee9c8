// chromakey's best figures on the scenes the quality test keys, as the quality
// benchmark's FFmpeg sweep (chromakey_sweep.h) measured them: the test holds
// the engine to them without running FFmpeg over hundreds of settings in
// every run. The scenes come from fixed seeds, so the figures change only when
// a scene's generator or FFmpeg does: the benchmark sweeps them again, tells
// where they differ and prints the lines to write here.
#pragma once

#include <string>

#include "chromakey_sweep.h"

namespace vistamat_test {

struct RecordedChromakey {
    const char* scene;
    double frameAlphaError;  // at the setting with the least alpha error over the frame
    double edgeError;        // the least edge error of any setting
    double colourError;      // the subject's colour at the frame's best setting
};

// The figures recorded for a scene; none for a scene not recorded.
const RecordedChromakey* RecordedChromakeyOf(const std::string& scene);

// The recorded figures as the sweep gives them (those it has not recorded left at 0).
ChromakeyBest AsChromakeyBest(const RecordedChromakey& recorded);

// Whether a fresh sweep agrees with the recorded figures (to their last digit).
bool AgreesWithRecord(const ChromakeyBest& swept, const RecordedChromakey& recorded);

// The line to record for a swept scene, as it stands in recorded_chromakey.cpp.
std::string RecordLine(const std::string& scene, const ChromakeyBest& swept);

}  // namespace vistamat_test
