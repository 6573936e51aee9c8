// Face tracking of the built kit on dlib's example photos, placed in 1920 x 1080
// camera frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "face_fixture.h"
#include "face_measure.h"
#include "kit_session.h"

using namespace facetest;

namespace {

// Averages over the first 68 points, so both lists need at least that many; the kit's further
// landmarks, up to 75, are left out.
float MeanError(const std::vector<Point>& found, const std::vector<Point>& truth) {
    float sum = 0;
    for (int i = 0; i < 68; ++i) sum += Dist(found[i], truth[i]);
    return sum / 68;
}

std::vector<std::vector<Point>> TrackedFaces(const KitSession& kit) {
    std::vector<std::vector<Point>> faces;
    for (int i = 0; i < kit.Fu().fuIsTracking(); ++i) faces.push_back(kit.Landmarks(i));
    return faces;
}

// Renders the frame a number of times (the search is spread over frames).
void Track(const KitSession& kit, const Picture& frame, int frames) {
    for (int i = 0; i < frames; ++i) kit.Track(frame, i);
}

class TrackingTest : public ::testing::Test {
protected:
    // The session is shared by the whole process, so each test starts by dropping the faces of the
    // one before and putting the limit back to 8, which the crowd test changes.
    void SetUp() override {
        ASSERT_TRUE(kit_.Ready()) << kit_.Error();
        kit_.Fu().fuOnCameraChange();
        kit_.Fu().fuSetMaxFaces(8);
    }
    KitSession& kit_ = KitSession::Get();
};

TEST_F(TrackingTest, FindsEveryAnnotatedFaceOf180PixelsWithAccurateLandmarks) {
    int checked = 0;
    for (const std::string& name : AnnotatedPhotos()) {
        const Picture photo = LoadPhoto(name);
        ASSERT_GT(photo.width, 0) << name;
        Picture frame = GreyFrame();
        const Placement where = FitHeight(photo, frame);
        DrawPhoto(photo, where, frame);
        // Without this, faces followed in the previous photo could carry over into this one.
        kit_.Fu().fuOnCameraChange();
        Track(kit_, frame, 24);
        const auto tracked = TrackedFaces(kit_);
        for (const AnnotatedFace& face : Annotations(name)) {
            // The size is measured in the frame, not in the photo: a face 200 pixels wide at scale
            // 0.8 is 160 and skipped, at 0.9 it is 180 and checked.
            if (face.width * where.scale < 180) continue;
            std::vector<Point> truth;
            for (Point p : face.parts) truth.push_back(where.ToFrame(p, photo));
            // The tracked face whose nose is nearest.
            const std::vector<Point>* best = nullptr;
            // The kit's face order need not match the annotations, so faces are paired by landmark
            // 30.
            for (const auto& t : tracked) {
                if (best == nullptr || Dist(t[30], truth[30]) < Dist((*best)[30], truth[30])) best = &t;
            }
            ASSERT_NE(best, nullptr) << name << ": no face tracked";
            // The tolerance grows with the face: eyes 100 pixels apart allow a mean error of 8
            // pixels.
            EXPECT_LE(MeanError(*best, truth), 0.08f * EyeDistance(truth))
                << name << ": face at " << truth[30].x << "," << truth[30].y;
            ++checked;
        }
    }
    // Keeps the test from passing when few or no faces were large enough to be checked.
    EXPECT_GE(checked, 7);
}

TEST_F(TrackingTest, FindsNoFaceInTheDogPhoto) {
    const Picture photo = LoadPhoto("dogs.jpg");
    ASSERT_GT(photo.width, 0);
    Picture frame = GreyFrame();
    DrawPhoto(photo, FitHeight(photo, frame), frame);
    // Checked after each frame, so a false face that shows up briefly also fails.
    for (int i = 0; i < 30; ++i) {
        kit_.Track(frame, i);
        ASSERT_EQ(0, kit_.Fu().fuIsTracking()) << "frame " << i;
    }
}

TEST_F(TrackingTest, TracksExactlyMaxFacesOfACrowd) {
    int placed = 0;
    const Picture crowd = FaceCollage(220, placed);
    // More faces than the larger limit, 5, so that the limit and not the crowd decides the count.
    ASSERT_GE(placed, 7);
    for (int max : {3, 5}) {
        kit_.Fu().fuOnCameraChange();
        kit_.Fu().fuSetMaxFaces(max);
        Track(kit_, crowd, 30);
        EXPECT_EQ(max, kit_.Fu().fuIsTracking()) << "max " << max;
    }
}

TEST_F(TrackingTest, FollowsAMovingScalingTurningFace) {
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    ASSERT_EQ(565, portrait.width);
    // Reference: the face held still at the sequence's first place.
    const std::vector<Point> inPhoto = kit_.StillLandmarks(portrait, MovingPortrait(portrait, 0));
    ASSERT_EQ(75u, inPhoto.size());
    Picture frame = GreyFrame();
    for (int i = 1; i <= 100; ++i) {
        const Placement where = MovingPortrait(portrait, i);
        // The frame is reused, so the portrait's previous position has to be wiped first.
        ClearGrey(frame);
        DrawPhoto(portrait, where, frame);
        kit_.Track(frame, i);
        std::vector<Point> truth;
        // The reference landmarks go through the same placement as the picture, so the error
        // measures how well the kit follows, not how well it agrees with annotations.
        for (Point p : inPhoto) truth.push_back(where.ToFrame(p, portrait));
        const std::vector<Point> found = kit_.Landmarks();
        ASSERT_EQ(75u, found.size()) << "lost at frame " << i;
        // A face 300 pixels wide allows a mean error of 15 pixels.
        EXPECT_LE(MeanError(found, truth), 0.05f * FaceWidth(truth)) << "frame " << i;
    }
}

TEST_F(TrackingTest, FindsTheFaceAgainWithinTenFramesAfterItLeft) {
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    Picture frame = GreyFrame();
    DrawPhoto(portrait, FitHeight(portrait, frame), frame);
    ASSERT_GT(kit_.TrackUntil(frame, 1, 12), 0);
    // The face leaves: the frame shows only the grey background.
    const Picture empty = GreyFrame();
    // Stays -1 when the face is still tracked after 20 empty frames.
    int lostAfter = -1;
    for (int i = 1; i <= 20 && lostAfter < 0; ++i) {
        kit_.Track(empty, i);
        if (kit_.Fu().fuIsTracking() == 0) lostAfter = i;
    }
    EXPECT_GT(lostAfter, 0) << "the face stayed tracked on an empty frame";
    // A further 20 empty frames make sure the face stays lost, so the next search starts from
    // nothing.
    for (int i = 0; i < 20; ++i) kit_.Track(empty, i);
    EXPECT_EQ(0, kit_.Fu().fuIsTracking());
    // It comes back.
    const int found = kit_.TrackUntil(frame, 1, 10);
    EXPECT_GT(found, 0) << "not found again within 10 frames";
}

}  // namespace
