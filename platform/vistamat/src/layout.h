// Where the first and second videos stand on the canvas.
#pragma once

#include "resampler.h"

namespace vistamat {

// The first video's two transforms: the camera (scale per axis and offset of the
// centre, in canvas pixels) and the person on top (uniform scale about the canvas
// centre and offset).
class CameraLayout {
public:
    static constexpr double kMaxScale = 16.0;

    void SetCameraScale(double sx, double sy);
    void SetCameraOffset(double x, double y);
    void MoveCamera(double dx, double dy);
    void GrowCamera(double delta);
    void SetPersonPosition(double x, double y);
    void SetPersonScale(double scale);
    void Reset() { *this = CameraLayout{}; }

    double CameraSx() const { return sx_; }
    double CameraSy() const { return sy_; }
    double CameraX() const { return x_; }
    double CameraY() const { return y_; }
    double PersonScale() const { return personScale_; }
    double PersonX() const { return personX_; }
    double PersonY() const { return personY_; }

    // Placement of an upright first video of w x h pixels on the canvas.
    Placement Place(int w, int h) const;

private:
    double sx_ = 1, sy_ = 1, x_ = 0, y_ = 0;
    double personScale_ = 1, personX_ = 0, personY_ = 0;
};

// Placement of the second video (w x h) for preset 0-3.
Placement SecondVideoPlacement(int w, int h, int preset);

}  // namespace vistamat
