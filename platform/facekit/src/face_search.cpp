#include "face_search.h"

#include <algorithm>
#include <cmath>

#include "stage_clock.h"

namespace facekit {

namespace {

constexpr int kTileSide = 540;  // tiles of at most this many level pixels a side
constexpr int kTileOverlap = FaceDetector::kWindow + 8;
constexpr float kLevelStep = 5.0f / 6.0f;
constexpr double kSearchThreshold = 0.0;

// Tile origins along one side: overlapping so that every window lies in a tile.
std::vector<int> TileStarts(int length) {
    std::vector<int> starts;
    if (length <= kTileSide) return {0};
    for (int at = 0;; at += kTileSide - kTileOverlap) {
        if (at + kTileSide >= length) {
            starts.push_back(length - kTileSide);
            break;
        }
        starts.push_back(at);
    }
    return starts;
}

// Keeps the best of finds that overlap (the same face seen in two tiles or levels).
void MergeOverlapping(std::vector<Detection>& found, size_t from) {
    std::sort(found.begin() + from, found.end(),
              [](const Detection& a, const Detection& b) { return a.score > b.score; });
    std::vector<Detection> kept(found.begin(), found.begin() + from);
    for (size_t i = from; i < found.size(); ++i) {
        bool duplicate = false;
        for (size_t j = from; j < kept.size(); ++j) duplicate = duplicate || Overlap(found[i].box, kept[j].box) > 0.3f;
        if (!duplicate) kept.push_back(found[i]);
    }
    found.swap(kept);
}

}  // namespace

void FaceSearch::Plan(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    levels_.clear();
    tiles_.clear();
    for (float scale = 0.5f;; scale *= kLevelStep) {
        Level level;
        level.scale = scale;
        level.width = int(width * scale);
        level.height = int(height * scale);
        if (level.width < FaceDetector::kWindow || level.height < FaceDetector::kWindow) break;
        levels_.push_back(std::move(level));
    }
    for (size_t k = 0; k < levels_.size(); ++k) {
        for (int y : TileStarts(levels_[k].height)) {
            for (int x : TileStarts(levels_[k].width)) {
                const int w = std::min(kTileSide, levels_[k].width), h = std::min(kTileSide, levels_[k].height);
                tiles_.push_back(Tile{int(k), dlib::rectangle(x, y, x + w - 1, y + h - 1)});
            }
        }
    }
    Restart();
}

void FaceSearch::Restart() {
    next_ = 0;
    stepsTaken_ = 0;
    ++pass_;
    credit_ = 0;
}

void FaceSearch::BuildLevel(const FrameView& frame, Level& level) {
    StageTimer timer(Stage::LevelBuild);
    if (!halfFresh_) {
        HalfSizeGrey(frame, half_);
        halfFresh_ = true;
    }
    // Level pixels per half-size pixel; the first level is the half-size picture.
    const float scale = level.scale * 2;
    if (scale >= 0.999f) {
        level.image.set_size(half_.nr(), half_.nc());
        std::copy(&half_[0][0], &half_[0][0] + half_.size(), &level.image[0][0]);
    } else {
        ResampleArea(half_, 0, 0, scale, level.width, level.height, level.image);
    }
    level.builtInPass = pass_;
}

bool FaceSearch::TakeStep(std::vector<Detection>& found) {
    const Tile& tile = tiles_[next_];
    const Level& level = levels_[tile.level];
    bool done;
    if (stepsTaken_ == 0) {
        StageTimer timer(Stage::SearchHog);
        done = !detector_.Load(level.image, tile.area);
    } else {
        const size_t from = found.size();
        done = detector_.NextStep(kSearchThreshold, found);
        // Level pixel edges to frame pixel-index coordinates.
        const float k = 1.0f / level.scale;
        for (size_t i = from; i < found.size(); ++i) {
            const Box b = found[i].box;
            found[i].box = Box{b.left * k - 0.5f, b.top * k - 0.5f, b.right * k - 0.5f, b.bottom * k - 0.5f};
        }
    }
    ++stepsTaken_;
    if (done) {
        stepsTaken_ = 0;
        if (++next_ == tiles_.size()) Restart();
    }
    return done;
}

void FaceSearch::Wait(long budget) {
    // Unused credit does not pile up beyond one frame's full pace.
    credit_ = std::min(credit_ + budget, kFrameBudget);
}

bool FaceSearch::HeavyStepNext() const { return !tiles_.empty() && stepsTaken_ == 0; }

void FaceSearch::Step(const FrameView& frame, long budget, std::vector<Detection>& found) {
    if (tiles_.empty()) return;
    halfFresh_ = false;
    const size_t from = found.size();
    const bool fullPace = budget >= kFrameBudget;
    Wait(budget);
    if (fullPace) credit_ = std::max(credit_, tiles_[next_].Cost());
    long spent = 0;
    for (;;) {
        const Tile& tile = tiles_[next_];
        Level& level = levels_[tile.level];
        if (stepsTaken_ == 0 && level.builtInPass != pass_) {
            // A level is cut from the frame in which its first tile is begun; at
            // a lower pace its HOG waits for the next frame.
            if (!fullPace && spent + kSliceLimit / 2 > kSliceLimit) break;
            BuildLevel(frame, level);
            spent += kSliceLimit / 2;
        }
        // Each step stands for an even share of the tile; the HOG is the largest
        // (about half a tile's work): at a lower pace a large tile's HOG follows
        // no other work in its frame.
        const long cost = tile.Cost() / detector_.Steps();
        if (credit_ < cost) break;
        if (!fullPace && spent > 0 &&
            (spent + cost > kSliceLimit || (stepsTaken_ == 0 && tile.Cost() > kSliceLimit))) {
            break;
        }
        const int pass = pass_;
        TakeStep(found);
        credit_ -= cost;
        spent += cost;
        if (pass_ != pass) break;
    }
    MergeOverlapping(found, from);
}

}  // namespace facekit
