/*
 * Finds upright faces in a grey picture with dlib's trained filters, all at once or in steps. Load
 * crops the picture, gives it to the scanner and resets the progress. Each NextStep then runs one
 * filter and gathers its finds, and the last one removes overlaps and moves the boxes back to
 * whole-picture coordinates. Detect loops over the same steps, so it also replaces a detection in
 * progress.
 */
#include "face_detector.h"

#include <algorithm>

namespace facekit {

namespace {

// dlib's trained detector, built once (its filters are unpacked on creation).
const dlib::frontal_face_detector& Trained() {
    static const dlib::frontal_face_detector trained = dlib::get_frontal_face_detector();
    return trained;
}

}  // namespace

FaceDetector::FaceDetector(int levels) : levels_(levels) {}

int FaceDetector::Steps() const { return 1 + int(Trained().num_detectors()); }

void FaceDetector::Prepare() {
    if (!filters_.empty()) return;
    const auto& trained = Trained();
    // The copied configuration includes dlib's own pyramid limit, so levels_ is set after it. The
    // filter banks are built last because they depend on the configuration.
    scanner_.copy_configuration(trained.get_scanner());
    scanner_.set_max_pyramid_levels(levels_);
    overlap_ = trained.get_overlap_tester();
    for (unsigned long i = 0; i < trained.num_detectors(); ++i) {
        filters_.push_back(scanner_.build_fhog_filterbank(trained.get_w(i)));
        // dlib stores each filter's threshold as one extra element behind its weights.
        biases_.push_back(trained.get_w(i)(scanner_.get_num_dimensions()));
    }
}

void FaceDetector::Detect(const GreyImage& image, double adjustThreshold, std::vector<Detection>& out) {
    Detect(image, dlib::get_rect(image), adjustThreshold, out);
}

void FaceDetector::Detect(const GreyImage& image, const dlib::rectangle& area, double adjustThreshold,
                          std::vector<Detection>& out) {
    if (!Load(image, area)) return;
    while (!NextStep(adjustThreshold, out)) {
    }
}

bool FaceDetector::Load(const GreyImage& image, const dlib::rectangle& area) {
    Prepare();
    // Counts as complete until the picture is loaded: after a false return, NextStep gives true at
    // once and adds nothing.
    nextFilter_ = filters_.size();
    const dlib::rectangle inside = area.intersect(dlib::get_rect(image));
    if (inside.width() < kWindow || inside.height() < kWindow) return false;
    scanner_.load(dlib::sub_image(image, inside));
    dx_ = float(inside.left());
    dy_ = float(inside.top());
    nextFilter_ = 0;
    found_.clear();
    return true;
}

bool FaceDetector::NextStep(double adjustThreshold, std::vector<Detection>& out) {
    if (nextFilter_ >= filters_.size()) return true;
    std::vector<std::pair<double, dlib::rectangle>> dets;
    const size_t i = nextFilter_++;
    scanner_.detect(filters_[i], dets, biases_[i] + adjustThreshold);
    // Subtracting each filter's own threshold makes scores of different filters comparable.
    // adjustThreshold stays in, so a search at -0.4 can return scores down to about -0.4.
    for (const auto& d : dets) found_.push_back(Found{d.first - biases_[i], d.second});
    if (nextFilter_ < filters_.size()) return false;

    // The strongest of overlapping finds, as dlib's detector keeps them.
    std::stable_sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.score > b.score; });
    std::vector<dlib::rectangle> kept;
    for (const Found& f : found_) {
        bool overlaps = false;
        for (const dlib::rectangle& k : kept) overlaps = overlaps || overlap_(k, f.rect);
        if (overlaps) continue;
        kept.push_back(f.rect);
        Detection d;
        d.score = f.score;
        // dlib's right and bottom are the last pixels inside, hence the + 1: columns 10 to 89 with
        // dx_ 200 become edges 210 and 290.
        d.box = Box{float(f.rect.left()) + dx_, float(f.rect.top()) + dy_, float(f.rect.right() + 1) + dx_,
                    float(f.rect.bottom() + 1) + dy_};
        out.push_back(d);
    }
    return true;
}

}  // namespace facekit
