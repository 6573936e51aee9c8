// The search for new faces, spread over frames: the half-size grey picture is
// searched level by level of a 5/6 pyramid, each level in overlapping tiles.
// At full pace (no face followed) a frame searches one tile or more; at a lower
// pace a tile's detector steps (its HOG, then each filter) are spread over
// frames, so no frame carries a whole tile on top of the face work.
#pragma once

#include <vector>

#include "face_detector.h"
#include "grey_picture.h"

namespace facekit {

class FaceSearch {
public:
    // Tile pixels searched in one frame, about 5 ms of work.
    static constexpr long kFrameBudget = 300000;
    // At a lower pace: the most detector work one frame takes on (tile pixels).
    static constexpr long kSliceLimit = 100000;

    // Plans the passes for frames of this size (again when the size changes).
    void Plan(int width, int height);
    // Starts the next pass from its first tile.
    void Restart();
    // Adds `budget` tile pixels of credit and takes the next detector steps while
    // the credit covers them: at least one whole tile when `budget` is the full
    // pace; at a lower pace either a level's build, or one step, or steps up to
    // kSliceLimit. Appends the faces found (frame pixel-index coordinates,
    // overlapping finds merged).
    void Step(const FrameView& frame, long budget, std::vector<Detection>& found);
    // Adds the credit only: a frame busy with other detector work takes no step.
    void Wait(long budget);
    // True when the next step is a level's build or a tile's HOG (the largest steps).
    bool HeavyStepNext() const;

private:
    struct Level {
        float scale = 0;  // level pixels per frame pixel
        int width = 0, height = 0;
        GreyImage image;
        int builtInPass = -1;
    };
    struct Tile {
        int level;
        dlib::rectangle area;  // in level pixels
        long Cost() const { return long(area.width()) * long(area.height()); }
    };

    void BuildLevel(const FrameView& frame, Level& level);
    // Takes the current tile's next step (its level built); true when the tile is done.
    bool TakeStep(std::vector<Detection>& found);

    int width_ = 0, height_ = 0;
    std::vector<Level> levels_;
    std::vector<Tile> tiles_;
    size_t next_ = 0;
    int stepsTaken_ = 0;  // of the tile `next_`
    int pass_ = 0;
    long credit_ = 0;
    GreyImage half_;
    bool halfFresh_ = false;
    FaceDetector detector_;
};

}  // namespace facekit
