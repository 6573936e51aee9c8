#include "face_detector.h"

namespace facekit {

namespace {

// dlib's trained detector, built once (its filters are unpacked on creation).
const dlib::frontal_face_detector& Trained() {
    static const dlib::frontal_face_detector trained = dlib::get_frontal_face_detector();
    return trained;
}

template <typename Detector, typename Image>
void Run(Detector& detector, const Image& image, double adjust, float dx, float dy, std::vector<Detection>& out) {
    std::vector<std::pair<double, dlib::rectangle>> found;
    detector(image, found, adjust);
    for (const auto& f : found) {
        Detection d;
        d.score = f.first;
        d.box = Box{float(f.second.left()) + dx, float(f.second.top()) + dy, float(f.second.right() + 1) + dx,
                    float(f.second.bottom() + 1) + dy};
        out.push_back(d);
    }
}

}  // namespace

FaceDetector::FaceDetector(int levels) {
    const auto& trained = Trained();
    Scanner scanner;
    scanner.copy_configuration(trained.get_scanner());
    scanner.set_max_pyramid_levels(levels);
    std::vector<Scanner::feature_vector_type> filters;
    for (unsigned long i = 0; i < trained.num_detectors(); ++i) filters.push_back(trained.get_w(i));
    detector_ = dlib::object_detector<Scanner>(scanner, trained.get_overlap_tester(), filters);
}

void FaceDetector::Detect(const GreyImage& image, double adjustThreshold, std::vector<Detection>& out) {
    Run(detector_, image, adjustThreshold, 0, 0, out);
}

void FaceDetector::Detect(const GreyImage& image, const dlib::rectangle& area, double adjustThreshold,
                          std::vector<Detection>& out) {
    const dlib::rectangle inside = area.intersect(dlib::get_rect(image));
    if (inside.width() < kWindow || inside.height() < kWindow) return;
    Run(detector_, dlib::sub_image(image, inside), adjustThreshold, float(inside.left()), float(inside.top()), out);
}

}  // namespace facekit
