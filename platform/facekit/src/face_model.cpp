/*
 * Parses a face-model package into the mean landmark shape and the list of warps, checking ranges
 * on the way. Everything goes into a local model that replaces the current one only after the last
 * check. The mean shape is required, while a package without warps is accepted.
 */
#include "face_model.h"

#include <cmath>

namespace facekit {

namespace {

constexpr size_t kWarpEntrySize = 32;

bool ReadWarps(const Record& record, std::vector<WarpEntry>& out) {
    RecordReader in(record);
    const uint32_t count = in.U32();
    // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (!in.Ok() || count > in.Left() / kWarpEntrySize) return false;
    for (uint32_t i = 0; i < count; ++i) {
        WarpEntry w;
        const int parameter = in.U8(), kind = in.U8();
        w.a = in.U8();
        w.b = in.U8();
        w.target = in.U8();
        in.Skip(3);
        w.radius = in.F32();
        w.strength = in.F32();
        w.blend = in.F32();
        in.Skip(12);  // reserved
        // The float ranges are written as negated tests so that NaN, which fails every comparison,
        // is refused too.
        if (!in.Ok() || parameter >= kWarpParameterCount || kind > 1 || w.a >= kFacePoints || w.b >= kFacePoints ||
            w.target >= kFacePoints || !(w.radius > 0 && w.radius < 10) || !std::isfinite(w.strength) ||
            !(w.blend >= 0 && w.blend <= 1)) {
            return false;
        }
        w.parameter = WarpParameter(parameter);
        w.kind = WarpKind(kind);
        out.push_back(w);
    }
    return true;
}

}  // namespace

bool FaceModel::Read(const Package& package) {
    if (package.Type() != PackageType::FaceModel) return false;
    const Record* mean = package.Find("MEAN");
    if (mean == nullptr || mean->size != kDlibPoints * 2 * 4) return false;
    FaceModel m;
    RecordReader in(*mean);
    for (Vec2& p : m.mean) {
        p.x = in.F32();
        p.y = in.F32();
        if (!(std::fabs(p.x) < 4 && std::fabs(p.y) < 4)) return false;
    }
    if (const Record* warps = package.Find("WARP")) {
        if (!ReadWarps(*warps, m.warps)) return false;
    }
    *this = m;
    return true;
}

}  // namespace facekit
