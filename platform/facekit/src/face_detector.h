// dlib's HOG frontal face detector, run on one picture at a chosen number of
// pyramid levels (the kit builds its own levels to spread the search). Its work
// can also be done in steps (the picture's HOG, then each of the trained
// filters) so that a search spread over frames never stalls one frame.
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
    // about kWindow pixels). dlib's trained filters are unpacked at the first
    // detection, not here: setting the kit up does not wait for them.
    explicit FaceDetector(int levels = 1);

    static constexpr int kWindow = 80;  // side of the detection window in pixels

    // Faces in the image (or the part of it inside `area`, when given).
    void Detect(const GreyImage& image, double adjustThreshold, std::vector<Detection>& out);
    void Detect(const GreyImage& image, const dlib::rectangle& area, double adjustThreshold,
                std::vector<Detection>& out);

    // The same in steps: Load (the HOG of the part inside `area`; false when it is
    // smaller than the window), then Steps() - 1 calls of NextStep (one trained
    // filter each); the last appends the faces found to `out`.
    bool Load(const GreyImage& image, const dlib::rectangle& area);
    // Steps of one whole detection, the HOG included.
    int Steps() const;
    // True when the detection loaded last is complete.
    bool NextStep(double adjustThreshold, std::vector<Detection>& out);

private:
    using Scanner = dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>;
    // Unpacks the trained filters once.
    void Prepare();
    struct Found {
        double score;
        dlib::rectangle rect;
    };

    int levels_;
    Scanner scanner_;
    std::vector<Scanner::fhog_filterbank> filters_;
    std::vector<double> biases_;
    dlib::test_box_overlap overlap_;
    // The detection in progress.
    size_t nextFilter_ = 0;
    float dx_ = 0, dy_ = 0;
    std::vector<Found> found_;
};

}  // namespace facekit
