/*
 * Draws one face's landmarks as polygons into coarse grids and blurs them into soft masks for
 * skin, eyes and teeth. For each mask, Cover first places the grid and clips it to the frame, then
 * the polygons are filled, and the blur comes last. Cell size, blur and padding follow the eye
 * distance, so the masks keep their proportions as the face grows or shrinks, within the limits
 * set here.
 */
#include "face_masks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace facekit {

namespace {

// The points scaled by `factor` about their mean.
std::vector<Vec2> Scaled(const Landmarks& l, int first, int last, float factor) {
    Vec2 centre;
    for (int i = first; i <= last; ++i) centre = centre + l.p[i];
    centre = centre * (1.0f / (last - first + 1));
    std::vector<Vec2> out;
    for (int i = first; i <= last; ++i) out.push_back(centre + (l.p[i] - centre) * factor);
    return out;
}

// The face outline: jaw, brows' outer ends, forehead.
std::vector<Vec2> FaceOutline(const Landmarks& l) {
    std::vector<Vec2> out(l.p, l.p + 17);
    out.push_back(l.p[kForeheadRight]);
    out.push_back(l.p[kForeheadCentre]);
    out.push_back(l.p[kForeheadLeft]);
    return out;
}

// A band around a brow, `thick` pixels above and below its points.
std::vector<Vec2> BrowBand(const Landmarks& l, int first, float thick) {
    const Vec2 up = l.Down() * -thick;
    std::vector<Vec2> out;
    for (int i = first; i < first + 5; ++i) out.push_back(l.p[i] + up);
    // Goes back along the other edge so that the points form one loop; in the same direction as
    // above, the polygon would cross itself.
    for (int i = first + 4; i >= first; --i) out.push_back(l.p[i] - up);
    return out;
}

void Fill(Grid& g, const std::vector<Vec2>& polygon, float value) {
    g.FillPolygon(polygon.data(), int(polygon.size()), value);
}

// A grid of `cell` pixels over the points' bounds plus `pad` pixels, clipped to
// the frame; its area in frame pixels.
FaceMasks::Area Cover(const std::vector<Vec2>& points, float pad, int cell, int frameWidth, int frameHeight,
                      Grid& grid) {
    const Box bounds = BoundingBox(points.data(), int(points.size()));
    FaceMasks::Area a;
    // Both ends are clamped to the same range, so a face wholly outside the frame gives an empty
    // area and a grid without cells.
    a.left = std::clamp(int(std::floor(bounds.left - pad)), 0, frameWidth);
    a.top = std::clamp(int(std::floor(bounds.top - pad)), 0, frameHeight);
    a.right = std::clamp(int(std::ceil(bounds.right + pad)), 0, frameWidth);
    a.bottom = std::clamp(int(std::ceil(bounds.bottom + pad)), 0, frameHeight);
    // Cell counts round up so the last pixels are covered: 101 pixels at cell 4 give 26 cells,
    // reaching past the area's edge.
    grid.Reset(a.left, a.top, cell, (a.right - a.left + cell - 1) / cell, (a.bottom - a.top + cell - 1) / cell);
    return a;
}

}  // namespace

void FaceMasks::Build(const Landmarks& face, bool wide, int frameWidth, int frameHeight) {
    const float eye = std::max(face.EyeDistance(), 4.0f);
    const int cell = std::clamp(int(std::lround(eye / 24)), 2, 8);
    // In cells, not pixels. An eye distance of 96 gives cell 4 and feather 2, and the pad below
    // becomes (2 * 2 + 1) * 4 = 20 pixels.
    const int feather = std::max(1, int(std::lround(eye * 0.08f / cell)));

    std::vector<Vec2> region = FaceOutline(face);
    if (wide) {
        // Face and forehead a little larger, and the neck below the jaw.
        const Vec2 centre = face.p[kFaceCentre];
        for (Vec2& p : region) p = centre + (p - centre) * 1.15f;
    }
    std::vector<Vec2> neck;
    if (wide) {
        // The neck follows the head's tilt and starts at jaw points 4 and 12, above the chin, so
        // it overlaps the face without a gap.
        const Vec2 down = face.Down() * (0.8f * Distance(face.p[8], face.p[27]));
        neck = {face.p[4], face.p[12], face.p[12] + down, face.p[4] + down};
    }
    std::vector<Vec2> all = region;
    all.insert(all.end(), neck.begin(), neck.end());
    const float pad = float((feather * 2 + 1) * cell);
    skinArea = Cover(all, pad, cell, frameWidth, frameHeight, skin);
    // Order matters: the face and neck are set to 1 first, then the zero polygons cut their holes.
    // Filling the face later would close them.
    Fill(skin, region, 1);
    if (!neck.empty()) Fill(skin, neck, 1);
    // Eyes, brows and lips keep their edges.
    Fill(skin, Scaled(face, 36, 41, 1.9f), 0);
    Fill(skin, Scaled(face, 42, 47, 1.9f), 0);
    Fill(skin, BrowBand(face, 17, eye * 0.09f), 0);
    Fill(skin, BrowBand(face, 22, eye * 0.09f), 0);
    Fill(skin, Scaled(face, 48, 59, 1.2f), 0);
    skin.Blur(feather);

    const int fine = std::max(1, feather / 2);
    const float finePad = float((fine * 2 + 1) * cell);
    // Slightly smaller than the outlines, which leaves the blur some room before it reaches the
    // lids.
    std::vector<Vec2> leftEye = Scaled(face, 36, 41, 0.9f), rightEye = Scaled(face, 42, 47, 0.9f);
    std::vector<Vec2> bothEyes = leftEye;
    bothEyes.insert(bothEyes.end(), rightEye.begin(), rightEye.end());
    eyesArea = Cover(bothEyes, finePad, cell, frameWidth, frameHeight, eyes);
    Fill(eyes, leftEye, 1);
    Fill(eyes, rightEye, 1);
    eyes.Blur(fine);

    const std::vector<Vec2> mouth = Scaled(face, 60, 67, 0.95f);
    teethArea = Cover(mouth, finePad, cell, frameWidth, frameHeight, teeth);
    Fill(teeth, mouth, 1);
    teeth.Blur(fine);
}

}  // namespace facekit
