// dlib's HOG frontal face detector, run on one picture at a chosen number of
// pyramid levels (the kit builds its own levels to spread the search).
#pragma once

#include <dlib/image_processing/frontal_face_detector.h>

#include <vector>

#include "geometry.h"
#include "grey_picture.h"

namespace facekit {

struct Detection {
    Box box;  // pixel-index coordinates of the picture searched
    double score = 0;
};

class FaceDetector {
public:
    // levels: pyramid levels searched (1: the picture's own scale only, faces of
    // about kWindow pixels).
    explicit FaceDetector(int levels = 1);

    static constexpr int kWindow = 80;  // side of the detection window in pixels

    // Faces in the image (or the part of it inside `area`, when given).
    void Detect(const GreyImage& image, double adjustThreshold, std::vector<Detection>& out);
    void Detect(const GreyImage& image, const dlib::rectangle& area, double adjustThreshold,
                std::vector<Detection>& out);

private:
    using Scanner = dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>;
    dlib::object_detector<Scanner> detector_;
};

}  // namespace facekit
