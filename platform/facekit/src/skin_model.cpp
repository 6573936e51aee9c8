/*
 * Reads the skin colour model from a record and bakes it into a table, so that weighing a pixel
 * costs one lookup. Build must run before Weight, which otherwise returns 0.
 */
#include "skin_model.h"

#include <algorithm>
#include <cmath>

namespace facekit {

bool SkinModel::Read(const Record& record) {
    RecordReader in(record);
    SkinModel m;
    m.meanCb = in.F32();
    m.meanCr = in.F32();
    m.invBB = in.F32();
    m.invBR = in.F32();
    m.invRR = in.F32();
    m.limit = in.F32();
    // The negated comparisons also refuse NaN. A positive determinant keeps the squared distance
    // in Build from going negative.
    if (!in.Ok() || !(m.limit > 0) || !(m.invBB > 0) || !(m.invRR > 0) ||
        !(m.invBB * m.invRR - m.invBR * m.invBR > 0)) {
        return false;
    }
    *this = m;
    return true;
}

void SkinTable::Build(const SkinModel& model, float cb, float cr) {
    // Full weight inside 40 % of the limit, none beyond it.
    const float inner = 0.4f * model.limit;
    for (int i = 0; i < 128; ++i) {
        for (int j = 0; j < 128; ++j) {
            const float db = i * 2 + 1 - cb, dr = j * 2 + 1 - cr;
            const float d2 = model.invBB * db * db + 2 * model.invBR * db * dr + model.invRR * dr * dr;
            const float t = std::clamp((model.limit - d2) / (model.limit - inner), 0.0f, 1.0f);
            // Smoothstep: with limit 9, a d2 of 7.65 gives t = 0.25 and weight 40.
            table_[i][j] = uint8_t(std::lround(255 * t * t * (3 - 2 * t)));
        }
    }
}

uint8_t SkinTable::Weight(int b, int g, int r) const {
    const int cb = std::clamp(ChromaB(b, g, r), 0, 255), cr = std::clamp(ChromaR(b, g, r), 0, 255);
    return table_[cb >> 1][cr >> 1];
}

}  // namespace facekit
