// The search for new faces, spread over frames: the half-size grey picture is
// searched level by level of a 5/6 pyramid, each level in overlapping tiles, a
// few tiles a frame; a whole pass takes a handful of frames.
#pragma once

#include <vector>

#include "face_detector.h"
#include "grey_picture.h"

namespace facekit {

class FaceSearch {
public:
    // Tile pixels searched in one frame, about 5 ms of work.
    static constexpr long kFrameBudget = 300000;

    // Plans the passes for frames of this size (again when the size changes).
    void Plan(int width, int height);
    // Starts the next pass from its first tile.
    void Restart();
    // Adds `budget` tile pixels of credit and searches the next tiles while the
    // credit covers them (at least one tile when `budget` is the full pace);
    // appends the faces found (frame pixel-index coordinates, overlapping finds
    // merged). A lower pace spreads the tiles over more frames.
    void Step(const FrameView& frame, long budget, std::vector<Detection>& found);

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

    int width_ = 0, height_ = 0;
    std::vector<Level> levels_;
    std::vector<Tile> tiles_;
    size_t next_ = 0;
    int pass_ = 0;
    long credit_ = 0;
    GreyImage half_;
    bool halfFresh_ = false;
    FaceDetector detector_;
};

}  // namespace facekit
