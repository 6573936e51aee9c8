// Faces followed from frame to frame: found by the spread search, landmarked by
// the shape predictor on an upright crop, followed from their last landmarks,
// re-checked by the detector in a small window, smoothed against jitter.
#pragma once

#include <dlib/image_processing/shape_predictor.h>

#include <vector>

#include "face_detector.h"
#include "face_search.h"
#include "grey_picture.h"
#include "landmarks.h"

namespace facekit {

struct TrackedFace {
    int id = 0;
    Landmarks landmarks;  // smoothed, what the kit reports and draws with
    Landmarks raw;        // the predictor's last answer
    Similarity box;       // the mean shape fitted to `raw`
    Vec2 velocity;        // of the box centre, frame pixels a frame
    int age = 0;          // frames tracked
    int failedChecks = 0;
    float lookMean = 0, lookSpread = 0;  // grey level and contrast of the face in its crop
};

class FaceTracker {
public:
    FaceTracker();

    static constexpr int kMaxFacesLimit = 8;

    void SetPredictor(dlib::shape_predictor predictor) { predictor_ = std::move(predictor); }
    bool HasPredictor() const { return predictor_.num_parts() == kDlibPoints; }
    // The mean face shape in the unit square of the detector's box.
    void SetMeanShape(const Vec2* mean68);
    // Clamped to 1-8; faces beyond it are dropped (the newest first).
    int SetMaxFaces(int n);
    int MaxFaces() const { return maxFaces_; }
    // Forgets every face; the search starts afresh.
    void Drop();

    // Follows the faces into this frame and looks for new ones.
    void Update(const FrameView& frame);
    const std::vector<TrackedFace>& Faces() const { return faces_; }

private:
    Landmarks Predict(const FrameView& frame, const Similarity& box);
    // Grey level and contrast inside the box of the last crop Predict sampled.
    void LookOfCrop(float& mean, float& spread) const;
    bool StillAFace(const FrameView& frame, const TrackedFace& face);
    bool Follow(const FrameView& frame, TrackedFace& face);
    // A face found in a box (of the detector's kind, possibly turned).
    void AddFace(const FrameView& frame, const Similarity& box);
    void AddFaces(const FrameView& frame, const std::vector<Detection>& found);
    // Looks for a lost face around where it was last; true when found.
    bool FindLostFace(const FrameView& frame, const Similarity& box);
    void Lose(const TrackedFace& face);
    Similarity FitBox(const Landmarks& l) const;

    dlib::shape_predictor predictor_;
    Vec2 mean_[kDlibPoints];
    FaceSearch search_;
    FaceDetector checker_{2};
    std::vector<TrackedFace> faces_;
    // Faces lost lately: looked for again where they were, one a frame.
    struct LostFace {
        Similarity box;
        int framesLeft;
    };
    std::vector<LostFace> lost_;
    int maxFaces_ = 4;
    int nextId_ = 1;
    long frame_ = 0;
    int checksThisFrame_ = 0;  // re-checks and lost-face searches of this frame
    GreyImage chip_, checkChip_;
};

}  // namespace facekit
