#include "face_tracker.h"

#include <algorithm>
#include <cmath>

namespace facekit {

namespace {

constexpr int kChipBox = 100;        // the face box's side in the predictor's crop
constexpr float kChipMargin = 0.2f;  // crop margin around the box, in box sides
constexpr int kCheckBox = 80;        // the face box's side in the re-check window
constexpr int kCheckWindow = 176;
constexpr int kCheckEvery = 5;       // frames between re-checks of a face
constexpr int kChecksToDrop = 2;     // failed re-checks in a row that drop a face
constexpr double kCheckThreshold = -0.4;
// A change of the crop's grey level by this much, or a drop of its contrast to
// this share, makes a face be checked at once.
constexpr float kLookChange = 30;
constexpr float kLookChangeShare = 0.5f;
constexpr float kSmallestBox = 48;  // pixels: a face followed below this is lost
constexpr int kLostWindow = 240;     // window around a lost face's box (at kCheckBox)
constexpr int kLostFrames = 75;      // frames a lost face is looked for where it was

// Jitter filter: a still face is followed at kStillGain, a face moving by
// kMovingShare of its box side a frame (or more) without smoothing.
constexpr float kStillGain = 0.3f;
constexpr float kMovingShare = 0.02f;

// The box's pixel-index coordinates seen through a crop of `size` pixels in which
// the box has side `boxSide` and sits in the middle.
Similarity CropToFrame(const Similarity& box, int size, float boxSide) {
    Similarity t;
    t.scale = box.scale / boxSide;
    t.angle = box.angle;
    const float margin = (size - boxSide) * 0.5f;
    const float c = std::cos(t.angle) * t.scale, s = std::sin(t.angle) * t.scale;
    t.origin = {box.origin.x - (c * margin - s * margin), box.origin.y - (s * margin + c * margin)};
    return t;
}

Box Bounds(const Similarity& box) {
    const Vec2 corners[4] = {box.Apply({0, 0}), box.Apply({1, 0}), box.Apply({0, 1}), box.Apply({1, 1})};
    return BoundingBox(corners, 4);
}

// Share of the box's area inside the frame.
float InsideShare(const Box& b, int width, int height) {
    const float w = std::min(b.right, float(width)) - std::max(b.left, 0.0f);
    const float h = std::min(b.bottom, float(height)) - std::max(b.top, 0.0f);
    if (w <= 0 || h <= 0) return 0;
    return w * h / std::max(1.0f, b.Width() * b.Height());
}

}  // namespace

FaceTracker::FaceTracker() {
    for (Vec2& m : mean_) m = {};
}

void FaceTracker::SetMeanShape(const Vec2* mean68) {
    std::copy(mean68, mean68 + kDlibPoints, mean_);
}

int FaceTracker::SetMaxFaces(int n) {
    const int previous = maxFaces_;
    maxFaces_ = std::clamp(n, 1, kMaxFacesLimit);
    if (int(faces_.size()) > maxFaces_) faces_.resize(maxFaces_);
    return previous;
}

void FaceTracker::Drop() {
    faces_.clear();
    lost_.clear();
    search_.Restart();
}

void FaceTracker::Lose(const TrackedFace& face) {
    lost_.push_back(LostFace{face.box, kLostFrames});
}

bool FaceTracker::FindLostFace(const FrameView& frame, const Similarity& box) {
    const Similarity toFrame = CropToFrame(box, kLostWindow, float(kCheckBox));
    SampleChip(frame, toFrame, kLostWindow, checkChip_);
    std::vector<Detection> found;
    checker_.Detect(checkChip_, 0.0, found);
    if (found.empty()) return false;
    const Detection& best = *std::max_element(found.begin(), found.end(),
                                              [](const Detection& a, const Detection& b) { return a.score < b.score; });
    Similarity face;
    face.origin = toFrame.Apply({best.box.left, best.box.top});
    face.scale = best.box.Width() * toFrame.scale;
    face.angle = toFrame.angle;
    for (const TrackedFace& f : faces_) {
        if (Overlap(Bounds(face), Bounds(f.box)) > 0.2f) return false;
    }
    AddFace(frame, face);
    return true;
}

Similarity FaceTracker::FitBox(const Landmarks& l) const {
    if (mean_[8].y > 0) return FitSimilarity(mean_, l.p, kDlibPoints);
    // Without a face model: the square around the points, turned with the face.
    const Box b = BoundingBox(l.p, kDlibPoints);
    const float side = std::max(b.Width(), b.Height());
    Similarity t;
    t.scale = side;
    t.angle = l.Roll();
    t.origin = b.Centre() - Similarity{{0, 0}, side, t.angle}.Apply({0.5f, 0.5f});
    return t;
}

Landmarks FaceTracker::Predict(const FrameView& frame, const Similarity& box) {
    const int size = int(std::lround(kChipBox * (1 + 2 * kChipMargin)));
    const Similarity toFrame = CropToFrame(box, size, float(kChipBox));
    SampleChip(frame, toFrame, size, chip_);
    const long m = (size - kChipBox) / 2;
    const dlib::full_object_detection shape = predictor_(chip_, dlib::rectangle(m, m, m + kChipBox, m + kChipBox));
    Landmarks l;
    for (int i = 0; i < kDlibPoints; ++i) {
        l.p[i] = toFrame.Apply({float(shape.part(i).x()), float(shape.part(i).y())});
    }
    l.Complete();
    return l;
}

void FaceTracker::LookOfCrop(float& mean, float& spread) const {
    const int size = int(chip_.nc()), m = (size - kChipBox) / 2;
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = m; y < m + kChipBox && y < size; y += 2) {
        for (int x = m; x < m + kChipBox && x < size; x += 2) {
            const double v = chip_[y][x];
            sum += v;
            squares += v * v;
            ++n;
        }
    }
    mean = n ? float(sum / n) : 0;
    spread = n ? float(std::sqrt(std::max(0.0, squares / n - double(mean) * mean))) : 0;
}

bool FaceTracker::StillAFace(const FrameView& frame, const TrackedFace& face) {
    // The detector sees the face upright, its box at the window's scale.
    const Similarity toFrame = CropToFrame(face.box, kCheckWindow, float(kCheckBox));
    SampleChip(frame, toFrame, kCheckWindow, checkChip_);
    std::vector<Detection> found;
    checker_.Detect(checkChip_, kCheckThreshold, found);
    const float m = (kCheckWindow - kCheckBox) * 0.5f;
    const Box expected{m, m, m + kCheckBox, m + kCheckBox};
    for (const Detection& d : found) {
        if (Overlap(d.box, expected) > 0.35f) return true;
    }
    return false;
}

bool FaceTracker::Follow(const FrameView& frame, TrackedFace& face) {
    Similarity predicted = face.box;
    predicted.origin = predicted.origin + face.velocity;
    face.raw = Predict(frame, predicted);
    // A face whose look changes at once (it vanished, the scene was cut) is
    // checked at once.
    float mean, spread;
    LookOfCrop(mean, spread);
    const bool changed = std::fabs(mean - face.lookMean) > kLookChange || spread < kLookChangeShare * face.lookSpread;
    face.lookMean = mean;
    face.lookSpread = spread;
    const Similarity box = FitBox(face.raw);
    const Vec2 moved = box.Centre() - face.box.Centre();
    face.velocity = face.velocity * 0.5f + moved * 0.5f;
    face.box = box;
    ++face.age;
    // Gone: mostly outside the picture, or shrunk or grown past any real face.
    if (InsideShare(Bounds(box), frame.width, frame.height) < 0.5f) return false;
    if (box.scale < kSmallestBox || box.scale > 2.0f * std::max(frame.width, frame.height)) return false;

    // Steady when still, no lag when moving.
    const float motion = Length(box.Centre() - FitBox(face.landmarks).Centre()) +
                         std::fabs(box.scale - FitBox(face.landmarks).scale);
    const float gain = std::clamp(kStillGain + motion / (kMovingShare * box.scale), kStillGain, 1.0f);
    for (int i = 0; i < kDlibPoints; ++i) {
        face.landmarks.p[i] = face.landmarks.p[i] + (face.raw.p[i] - face.landmarks.p[i]) * gain;
    }
    face.landmarks.Complete();

    if (changed) {
        if (!StillAFace(frame, face)) return false;
        face.failedChecks = 0;
    } else if ((frame_ + face.id) % kCheckEvery == 0) {
        face.failedChecks = StillAFace(frame, face) ? 0 : face.failedChecks + 1;
        if (face.failedChecks >= kChecksToDrop) return false;
    }
    return true;
}

void FaceTracker::AddFace(const FrameView& frame, const Similarity& box) {
    TrackedFace face;
    face.id = nextId_++;
    face.raw = Predict(frame, box);
    LookOfCrop(face.lookMean, face.lookSpread);
    face.landmarks = face.raw;
    face.box = FitBox(face.raw);
    faces_.push_back(face);
}

void FaceTracker::AddFaces(const FrameView& frame, const std::vector<Detection>& found) {
    for (const Detection& d : found) {
        if (int(faces_.size()) >= maxFaces_) break;
        bool known = false;
        for (const TrackedFace& f : faces_) known = known || Overlap(d.box, Bounds(f.box)) > 0.2f;
        if (known) continue;
        Similarity detected;
        detected.origin = {d.box.left, d.box.top};
        detected.scale = d.box.Width();
        AddFace(frame, detected);
    }
}

void FaceTracker::Update(const FrameView& frame) {
    ++frame_;
    if (!HasPredictor()) return;
    search_.Plan(frame.width, frame.height);
    for (size_t i = 0; i < faces_.size();) {
        if (Follow(frame, faces_[i])) {
            ++i;
        } else {
            Lose(faces_[i]);
            faces_.erase(faces_.begin() + i);
        }
    }
    // Two followed faces that ran into each other are one.
    for (size_t i = 0; i < faces_.size(); ++i) {
        for (size_t j = i + 1; j < faces_.size();) {
            if (Overlap(Bounds(faces_[i].box), Bounds(faces_[j].box)) > 0.5f) {
                faces_.erase(faces_.begin() + j);
            } else {
                ++j;
            }
        }
    }
    if (int(faces_.size()) >= maxFaces_) return;
    // A face lost lately is looked for where it was (one a frame).
    for (LostFace& l : lost_) --l.framesLeft;
    lost_.erase(std::remove_if(lost_.begin(), lost_.end(), [](const LostFace& l) { return l.framesLeft <= 0; }),
                lost_.end());
    if (!lost_.empty()) {
        const size_t which = size_t(frame_) % lost_.size();
        if (FindLostFace(frame, lost_[which].box)) lost_.erase(lost_.begin() + which);
        if (int(faces_.size()) >= maxFaces_) return;
    }
    // While faces are followed the search for more runs at a sixth of its pace.
    std::vector<Detection> found;
    search_.Step(frame, faces_.empty() ? FaceSearch::kFrameBudget : FaceSearch::kFrameBudget / 6, found);
    AddFaces(frame, found);
}

}  // namespace facekit
