// The beauty item of the built kit on the portrait, measured in the regions its
// landmarks give; the colour filters on a grey ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "face_fixture.h"
#include "face_measure.h"
#include "kit_session.h"

using namespace facetest;

namespace {

struct Param {
    const char* name;
    double value;
};

// Landmarks of a picture tracked afresh (the same way for every picture).
std::vector<Point> Retracked(const KitSession& kit, const Picture& picture) {
    // Drops any face still tracked from the picture before, so the landmarks don't depend on what
    // ran earlier.
    kit.Fu().fuOnCameraChange();
    // An empty result stands for "no face"; callers check for 75 points before they index it.
    if (kit.TrackUntil(picture, 1, 15) < 0) return {};
    // Tracks the same still picture for a fixed number of further frames, so two pictures are
    // compared after equal treatment.
    for (int i = 0; i < 15; ++i) kit.Track(picture, i);
    return kit.Landmarks();
}

class BeautyTest : public ::testing::Test {
protected:
    // Runs once for the whole suite: the portrait is tracked a single time and its landmarks are
    // shared. If the kit isn't ready it returns quietly, and SetUp then fails each test with the
    // kit's error.
    static void SetUpTestSuite() {
        KitSession& kit = KitSession::Get();
        if (!kit.Ready()) return;
        kit.Fu().fuSetMaxFaces(1);
        const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
        frame_ = GreyFrame();
        DrawPhoto(portrait, FitHeight(portrait, frame_), frame_);
        face_ = Retracked(kit, frame_);
    }

    void SetUp() override {
        ASSERT_TRUE(kit_.Ready()) << kit_.Error();
        // The areas below index landmarks up to 74, so nothing may run on a shorter list.
        ASSERT_EQ(75u, face_.size()) << "the portrait's face was not found";
        // Areas are sized as fractions of the eye distance, which keeps them on the same facial
        // parts whatever the size of the portrait.
        eye_ = EyeDistance(face_);
    }

    // The portrait with a new beauty item set to the parameters (the rest 0).
    Picture Beautify(const std::vector<Param>& params, const char* filter = nullptr) const {
        // The portrait is copied nowhere here and frame_ stays the untouched reference that
        // results are compared with.
        return Beautify(frame_, params, filter);
    }
    Picture Beautify(const Picture& frame, const std::vector<Param>& params, const char* filter = nullptr) const {
        const int item = kit_.ItemFromPack(4);
        EXPECT_GT(item, 0);
        // A parameter name the item doesn't know returns 0, so a misspelt name fails here instead
        // of passing as "no effect".
        for (const Param& p : params) EXPECT_EQ(1, kit_.Fu().fuItemSetParamd(item, p.name, p.value)) << p.name;
        if (filter) {
            EXPECT_EQ(1, kit_.Fu().fuItemSetParams(item, "filter_name", filter));
        }
        return kit_.Render(frame, {item});
    }

    // Centres the square half-way between a jaw point and a nose point: jaw (100, 200) and nose
    // (160, 180) give (130, 190). With an eye distance of 100, Square gets 30 as its size.
    Area Cheek(int jaw, int nose) const { return Square(Point{(face_[jaw].x + face_[nose].x) / 2, (face_[jaw].y + face_[nose].y) / 2}, eye_ * 0.3f); }
    std::vector<Area> Cheeks() const { return {Cheek(2, 31), Cheek(14, 35)}; }
    // Points 36 to 41 and 42 to 47 outline one eye each, 48 to 59 the outer lips. The margins take
    // in the edges whose strength is measured.
    std::vector<Area> EyesAndLips() const {
        return {Around(face_, 36, 41, eye_ * 0.08f), Around(face_, 42, 47, eye_ * 0.08f), Around(face_, 48, 59, eye_ * 0.05f)};
    }
    // Everything outside this is background for the skin effects.
    Area FaceAndNeck() const {
        // Reaches down to the bottom of the frame because the neck may change with the face; only
        // what lies beside and above counts as background.
        Area a = Around(face_, 0, 74, eye_ * 0.9f);
        a.bottom = frame_.height;
        return a;
    }

    KitSession& kit_ = KitSession::Get();
    float eye_ = 0;
    static Picture frame_;
    static std::vector<Point> face_;
};

Picture BeautyTest::frame_;
std::vector<Point> BeautyTest::face_;

// Totals a measure over several areas, so both cheeks are judged together and one may fall short
// if the other makes up for it.
float Sum(const std::vector<Area>& areas, const std::function<float(const Area&)>& f) {
    float s = 0;
    for (const Area& a : areas) s += f(a);
    return s;
}

TEST_F(BeautyTest, EveryParameterAtZeroLeavesThePictureAsItIs) {
    // Each name is set alone on a new item, and the comparison is exact to the byte, so even a
    // rounding change fails under the name that caused it.
    const char* names[] = {"blur_level", "heavy_blur", "blur_blend_ratio", "skin_detect", "color_level",
                           "red_level", "eye_bright", "tooth_whiten", "cheek_thinning", "intensity_chin",
                           "intensity_forehead", "eye_enlarging", "intensity_nose", "intensity_mouth",
                           "face_shape_level", "filter_level", "is_opengl_es", "facewarp_version"};
    for (const char* name : names) {
        const Picture out = Beautify({{name, 0}});
        EXPECT_TRUE(out.pixels == frame_.pixels) << name;
    }
    // The shape values at zero are "as given" only with face_shape 4.
    EXPECT_TRUE(Beautify({{"face_shape", 4}, {"face_shape_level", 1}}).pixels == frame_.pixels);
    // Preset 0 does reshape the face when its level is left alone, as the warp test measures, so
    // level 0 has to cancel it completely.
    EXPECT_TRUE(Beautify({{"face_shape", 0}, {"face_shape_level", 0}}).pixels == frame_.pixels);
}

TEST_F(BeautyTest, SmoothingHalvesTheCheeksDetailAndKeepsEyeAndLipEdges) {
    // Turns a picture into a measure that Sum can call. The inner lambda refers to the picture and
    // doesn't copy it, so the picture must outlive the measure.
    const auto detail = [](const Picture& p) { return [&p](const Area& a) { return FineDetail(p, a); }; };
    const Picture smooth = Beautify({{"blur_level", 6}});
    // A total detail of 8 in the original cheeks must come down to 4 or less.
    EXPECT_LE(Sum(Cheeks(), detail(smooth)), 0.5f * Sum(Cheeks(), detail(frame_)));
    // Checked area by area, unlike the cheeks, so a blurred lip can't hide behind two sharp eyes.
    for (const Area& a : EyesAndLips()) EXPECT_GE(EdgeStrength(smooth, a), 0.8f * EdgeStrength(frame_, a));
    // Heavy smoothing takes more; the blend ratio puts the detail back.
    const Picture light = Beautify({{"blur_level", 3}});
    // Both sides use level 3, so the heavy_blur switch is the only difference between them.
    const Picture heavy = Beautify({{"blur_level", 3}, {"heavy_blur", 1}});
    EXPECT_LT(Sum(Cheeks(), detail(heavy)), Sum(Cheeks(), detail(light)));
    const Picture kept = Beautify({{"blur_level", 6}, {"blur_blend_ratio", 1}});
    EXPECT_GE(Sum(Cheeks(), detail(kept)), 0.9f * Sum(Cheeks(), detail(frame_)));
}

TEST_F(BeautyTest, WhiteningAndRuddinessChangeTheSkinAndNotTheBackground) {
    // Pixels are B, G, R, A, so this is red minus green: a grey pixel gives 0, and (90, 110, 160)
    // gives 50.
    const auto redness = [](const unsigned char* p) { return float(p[2]) - float(p[1]); };
    const Picture white = Beautify({{"color_level", 1}});
    const Picture ruddy = Beautify({{"red_level", 1}});
    for (const Area& c : Cheeks()) {
        EXPECT_GE(MeanLuma(white, c), MeanLuma(frame_, c) + 4);
        EXPECT_GE(MeanOf(ruddy, c, redness), MeanOf(frame_, c, redness) + 4);
    }
    // Either way the background stays within one level.
    const Picture detected = Beautify({{"color_level", 1}, {"red_level", 1}, {"skin_detect", 1}});
    // The largest change of any one pixel counts here, not the mean, so a single stray pixel in
    // the background fails the test.
    EXPECT_LE(MaxChangeOutside(detected, frame_, FaceAndNeck()), 1);
    EXPECT_LE(MaxChangeOutside(white, frame_, FaceAndNeck()), 1);
    // A grey patch on the cheek is not skin: with skin detection it stays.
    Picture patched = frame_;
    // The same centre as Cheek(14, 35), but smaller, so the patch is surrounded by real skin.
    const Area patch = Square(Point{(face_[14].x + face_[35].x) / 2, (face_[14].y + face_[35].y) / 2}, eye_ * 0.12f);
    for (int y = patch.top; y < patch.bottom; ++y) {
        // Three bytes set B, G and R to the same grey and leave alpha as it was.
        for (int x = patch.left; x < patch.right; ++x) std::memset(patched.At(x, y), 140, 3);
    }
    // Measures at half the patch's size, which leaves out the border where patch and skin meet.
    const Area inner = Square(Point{(patch.left + patch.right) / 2.0f, (patch.top + patch.bottom) / 2.0f}, eye_ * 0.06f);
    EXPECT_LE(MaxChangeInside(Beautify(patched, {{"color_level", 1}, {"skin_detect", 1}}), patched, inner), 1);
    // The counter-check: without skin detection the same patch does change, so the line above
    // can't pass merely because the patch lies outside the whitened area.
    EXPECT_GE(MaxChangeInside(Beautify(patched, {{"color_level", 1}}), patched, inner), 6);
}

TEST_F(BeautyTest, EyesGetBrighterAndTeethLighter) {
    const Picture eyes = Beautify({{"eye_bright", 1}});
    for (int first : {36, 42}) {
        // Six points from the first one on, 36 to 41 or 42 to 47, form the closed outline of one
        // eye.
        std::vector<Point> outline(face_.begin() + first, face_.begin() + first + 6);
        const auto inEye = [&](int x, int y) { return InsidePolygon(outline, float(x), float(y)); };
        const Area a = Around(face_, first, first + 5, 0);
        // The rectangle around the eye also holds lid and skin; inEye limits the mean to pixels
        // within the outline.
        EXPECT_GE(MeanOf(eyes, a, Luma, inEye), MeanOf(frame_, a, Luma, inEye) + 4);
        // Brighter must not mean flatter: the spread between dark and light parts of the eye may
        // shrink by less than 5 percent.
        EXPECT_GT(LumaSpread(eyes, a), LumaSpread(frame_, a) * 0.95f);
    }
    // Points 60 to 67 are the inner lip line, so the polygon holds the teeth and not the lips.
    std::vector<Point> mouth(face_.begin() + 60, face_.begin() + 68);
    const auto inside = [&](int x, int y) { return InsidePolygon(mouth, float(x), float(y)); };
    // Largest minus smallest colour byte: grey gives 0, (60, 90, 120) gives 60. Yellowish teeth
    // must come nearer to grey as well as get lighter.
    const auto saturation = [](const unsigned char* p) {
        return float(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
    };
    const Area teeth = Around(face_, 60, 67, 0);
    const Picture white = Beautify({{"tooth_whiten", 1}});
    EXPECT_GE(MeanOf(white, teeth, Luma, inside), MeanOf(frame_, teeth, Luma, inside) + 4);
    EXPECT_LT(MeanOf(white, teeth, saturation, inside), MeanOf(frame_, teeth, saturation, inside));
}

TEST_F(BeautyTest, WarpsShowInTheLandmarksOfTheWarpedFace) {
    // Each measure is a distance between landmarks: the widths of both eyes from corner to corner,
    // the jaw from side to side, and the nose base to the tip of the chin.
    const auto eyeSpan = [](const std::vector<Point>& l) { return Dist(l[36], l[39]) + Dist(l[42], l[45]); };
    const auto jaw = [](const std::vector<Point>& l) { return Dist(l[4], l[12]); };
    const auto chin = [](const std::vector<Point>& l) { return Dist(l[33], l[8]); };
    struct Row {
        std::vector<Param> params;
        std::function<float(const std::vector<Point>&)> measure;
        float change;  // least relative change, negative: must shrink
    };
    const std::vector<Row> rows = {
        {{{"eye_enlarging", 1}}, eyeSpan, 0.03f},
        {{{"cheek_thinning", 1}}, jaw, -0.02f},
        {{{"intensity_chin", 1}}, chin, 0.03f},
        // A preset replaces the eye and cheek values.
        {{{"face_shape", 0}}, eyeSpan, 0.02f},
        {{{"face_shape", 0}}, jaw, -0.01f},
    };
    // The reference goes through Retracked like the warped pictures, so the tracker's own settling
    // affects both sides alike.
    const std::vector<Point> before = Retracked(kit_, frame_);
    ASSERT_EQ(75u, before.size());
    for (const Row& row : rows) {
        // The tracker serves as the measuring tool: the warped picture is searched from scratch,
        // and its new landmarks show how far the feature moved.
        const std::vector<Point> after = Retracked(kit_, Beautify(row.params));
        ASSERT_EQ(75u, after.size()) << row.params[0].name;
        // Relative change: a jaw of 200 before and 194 after gives -0.03, which passes a limit of
        // -0.02.
        const float ratio = row.measure(after) / row.measure(before) - 1;
        if (row.change > 0) {
            EXPECT_GE(ratio, row.change) << row.params[0].name;
        } else {
            EXPECT_LE(ratio, row.change) << row.params[0].name;
        }
    }
    // Forehead, nose and mouth (whose landmarks the predictor barely moves): their
    // warps move the pixels around them and nowhere else.
    Area forehead = Around(face_, 17, 26, 0);
    // The order matters: bottom takes the brow line before top moves up. With the brows at 400 and
    // an eye distance of 100, the area runs from 350 to 400; the other way round it would be
    // empty.
    forehead.bottom = forehead.top;
    forehead.top -= int(eye_ * 0.5f);
    const Area eyes = Around(face_, 36, 47, eye_ * 0.1f), mouth = Around(face_, 48, 59, eye_ * 0.1f);
    const Area nose = Around(face_, 31, 35, eye_ * 0.1f);
    struct Local {
        const char* name;
        Area moved, kept;
    };
    // Pairs each warp with the area it must move and another it must leave identical to the byte.
    for (const Local& l : {Local{"intensity_forehead", forehead, mouth}, Local{"intensity_nose", nose, eyes},
                           Local{"intensity_mouth", mouth, eyes}}) {
        const Picture warped = Beautify({{l.name, 1}});
        EXPECT_GE(MaxChangeInside(warped, frame_, l.moved), 8) << l.name;
        EXPECT_EQ(0, MaxChangeInside(warped, frame_, l.kept)) << l.name;
    }
}

// A horizontal grey ramp, no face.
Picture Ramp() {
    Picture ramp = GreyFrame();
    for (int y = 0; y < ramp.height; ++y) {
        for (int x = 0; x < ramp.width; ++x) {
            unsigned char* p = ramp.At(x, y);
            // Spreads 0 to 255 over the whole width: in a ramp 1021 wide, column 510 gets 127 and
            // the last column 255. Needs a width above 1; alpha is left alone.
            p[0] = p[1] = p[2] = (unsigned char)(x * 255 / (ramp.width - 1));
        }
    }
    return ramp;
}

TEST(BeautyFilterTest, FiltersChangeAGreyRampAndOriginLeavesIt) {
    KitSession& kit = KitSession::Get();
    ASSERT_TRUE(kit.Ready()) << kit.Error();
    // An earlier test may have left a face tracked, and the ramp must be rendered without one.
    kit.Fu().fuOnCameraChange();
    const Picture ramp = Ramp();
    // Makes a new item for each call, so no filter or level carries over from the call before.
    const auto filtered = [&](const char* name, double level) {
        const int item = kit.ItemFromPack(4);
        EXPECT_EQ(1, kit.Fu().fuItemSetParams(item, "filter_name", name)) << name;
        kit.Fu().fuItemSetParamd(item, "filter_level", level);
        return kit.Render(ramp, {item});
    };
    EXPECT_TRUE(filtered("origin", 1).pixels == ramp.pixels);
    for (const char* name : {"delta", "electric", "slowlived", "tokyo", "warm"}) {
        const Picture full = filtered(name, 1);
        int most = 0;
        // The bytes widen to int before the subtraction, so a darker result gives a negative
        // difference that abs can turn round.
        for (size_t i = 0; i < ramp.pixels.size(); ++i) most = std::max(most, std::abs(full.pixels[i] - ramp.pixels[i]));
        EXPECT_GE(most, 6) << name;
        EXPECT_TRUE(filtered(name, 0).pixels == ramp.pixels) << name;
        // Half the level: half-way, within rounding.
        const Picture half = filtered(name, 0.5);
        // Samples every seventh column of row 500; all rows of the ramp are alike, so one is
        // enough.
        for (int x = 0; x < ramp.width; x += 7) {
            for (int c = 0; c < 3; ++c) {
                // Between an input of 100 and a full result of 131 lies 115.5, so 115 and 116 both
                // pass.
                const float mid = (ramp.At(x, 500)[c] + full.At(x, 500)[c]) / 2.0f;
                EXPECT_NEAR(mid, half.At(x, 500)[c], 1.01f) << name << " at " << x;
            }
        }
    }
    // An unknown name is refused and keeps the filter.
    const int item = kit.ItemFromPack(4);
    EXPECT_EQ(1, kit.Fu().fuItemSetParams(item, "filter_name", "warm"));
    EXPECT_EQ(0, kit.Fu().fuItemSetParams(item, "filter_name", "sepia"));
    // This item never sets filter_level, so the match also needs the default level to act like
    // level 1.
    EXPECT_TRUE(kit.Render(ramp, {item}).pixels == filtered("warm", 1).pixels);
}

TEST(BeautyFilterTest, WithoutAFaceOnlyTheFilterActs) {
    KitSession& kit = KitSession::Get();
    ASSERT_TRUE(kit.Ready()) << kit.Error();
    kit.Fu().fuOnCameraChange();
    const Picture ramp = Ramp();
    // Two items with the same filter: this one also has the face effects turned up, the other has
    // nothing else set.
    const int all = kit.ItemFromPack(4);
    for (const char* name : {"blur_level", "color_level", "red_level", "eye_bright", "tooth_whiten", "cheek_thinning",
                             "intensity_chin", "intensity_forehead", "eye_enlarging", "intensity_nose",
                             "intensity_mouth", "skin_detect", "heavy_blur"}) {
        kit.Fu().fuItemSetParamd(all, name, 1);
    }
    kit.Fu().fuItemSetParams(all, "filter_name", "tokyo");
    const int only = kit.ItemFromPack(4);
    kit.Fu().fuItemSetParams(only, "filter_name", "tokyo");
    EXPECT_TRUE(kit.Render(ramp, {all}).pixels == kit.Render(ramp, {only}).pixels);
    // Confirms that the ramp wasn't taken for a face, without which the equal pictures would prove
    // nothing.
    EXPECT_EQ(0, kit.Fu().fuIsTracking());
}

}  // namespace
