// The skin colour model of the setup package: a Gaussian in (Cb, Cr), re-centred
// on the colour of the tracked faces' cheeks.
#pragma once

#include <cstdint>

#include "package.h"

namespace facekit {

struct SkinModel {
    float meanCb = 110, meanCr = 152;
    float invBB = 0, invBR = 0, invRR = 0;  // inverse covariance
    float limit = 9;                        // squared distance where skin ends

    // From a "SKIN" record; false (model unchanged) when it is malformed.
    bool Read(const Record& record);
};

// Skin weights 0-255 over (Cb / 2, Cr / 2), for a model centred on (cb, cr).
class SkinTable {
public:
    void Build(const SkinModel& model, float cb, float cr);
    uint8_t Weight(int b, int g, int r) const;
    // The weights, 128 x 128: row Cb / 2, column Cr / 2.
    const uint8_t* Table() const { return &table_[0][0]; }

private:
    uint8_t table_[128][128] = {};
};

// BT.601 full-range chroma of a pixel.
inline int ChromaB(int b, int g, int r) { return (128 * 256 - 43 * r - 85 * g + 128 * b + 128) >> 8; }
inline int ChromaR(int b, int g, int r) { return (128 * 256 + 128 * r - 107 * g - 21 * b + 128) >> 8; }

}  // namespace facekit
