// Props and fades of the built kit: test sprites in plain colours, found again
// in the rendered frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "face_fixture.h"
#include "face_measure.h"
#include "kit_session.h"
#include "png_fixtures.h"

using namespace facetest;

namespace {

// Appends the four bytes as they lie in memory, lowest first on Windows: 16 becomes 10 00 00 00.
void Put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
void PutFloat(std::string& s, float v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// The length counts the data alone, without tag and length field, so a record takes 8 bytes more
// than its data. The tag must have at least four characters, as exactly four are read.
void Record(std::string& payload, const char* tag, const std::string& data) {
    payload.append(tag, 4);
    Put32(payload, uint32_t(data.size()));
    payload += data;
}

// A square sprite of one opaque colour (B, G, R).
std::string SolidPng(unsigned char b, unsigned char g, unsigned char r) {
    Picture p;
    p.width = p.height = 16;
    p.pixels.resize(16 * 16 * 4);
    for (size_t i = 0; i < p.pixels.size(); i += 4) {
        p.pixels[i] = b;
        p.pixels[i + 1] = g;
        p.pixels[i + 2] = r;
        p.pixels[i + 3] = 255;
    }
    // EncodePng gives no bytes on failure, and the sprite is then an empty string.
    const std::vector<unsigned char> png = EncodePng(p);
    return std::string(png.begin(), png.end());
}

// A prop package: one sprite at a landmark with an offset, in frames of the given colours.
std::vector<unsigned char> PropPackage(int anchor, float offsetX, float offsetY, float width,
                                       const std::vector<std::string>& frames, int perStep) {
    std::string sprite;
    // Seven 4-byte values in a fixed order, 28 bytes in all. The anchor is a landmark index, such
    // as 30 for the nose tip.
    Put32(sprite, uint32_t(anchor));
    Put32(sprite, uint32_t(-1));
    PutFloat(sprite, offsetX);
    PutFloat(sprite, offsetY);
    PutFloat(sprite, width);
    Put32(sprite, uint32_t(frames.size()));
    Put32(sprite, uint32_t(perStep));
    std::string payload;
    Record(payload, "SPRT", sprite);
    // One record per picture, in the order they are shown; the count written above comes from the
    // same vector, so the two agree.
    for (const std::string& f : frames) Record(payload, "FRAM", f);
    // A 12-byte header comes before the payload: tag, four fixed bytes, payload size. The fixed
    // bytes need their explicit length of 4, because they contain zeros at which a plain C string
    // would end. With one picture of n bytes the payload is 36 + 8 + n bytes.
    std::string package = "QKPK";
    package += std::string("\x01\x00\x04\x00", 4);
    Put32(package, uint32_t(payload.size()));
    package += payload;
    return std::vector<unsigned char>(package.begin(), package.end());
}

// The margins accept slightly blended pixels but not faint ones. Magenta at 80 % over grey 128 has
// green 26 and counts; at 60 % green is 51 and it does not.
bool Magenta(const unsigned char* p) { return p[2] > 200 && p[1] < 50 && p[0] > 200; }
bool Cyan(const unsigned char* p) { return p[2] < 50 && p[1] > 200 && p[0] > 200; }

struct Blob {
    int count = 0;
    Point centre;
};

// Averages the positions of all matching pixels in the picture, connected or not, so two sprites
// would give a point between them. With no match the centre stays at 0, 0, so check the count
// first. The sums are doubles because a full frame's positions add up to about 2 billion, beyond
// what a float holds exactly.
Blob Find(const Picture& p, bool (*colour)(const unsigned char*)) {
    Blob b;
    double x = 0, y = 0;
    for (int j = 0; j < p.height; ++j) {
        for (int i = 0; i < p.width; ++i) {
            if (!colour(p.At(i, j))) continue;
            ++b.count;
            x += i;
            y += j;
        }
    }
    if (b.count) b.centre = Point{float(x / b.count), float(y / b.count)};
    return b;
}

class PropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit_.Ready()) << kit_.Error();
        kit_.Fu().fuOnCameraChange();
        // Set before each test, because one test lowers the limit to 2.
        kit_.Fu().fuSetMaxFaces(4);
        portrait_ = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
        // An unreadable photo comes back with width and height 0, and the placements divide by the
        // height.
        ASSERT_GT(portrait_.width, 0);
    }
    // The tests read a result above 0 as an accepted package and 0 as a refused one.
    int Item(const std::vector<unsigned char>& package) const {
        return kit_.Fu().fuCreateItemFromPackage(package.data(), int(package.size()));
    }
    KitSession& kit_ = KitSession::Get();
    Picture portrait_;
};

// The process's highest use so far. It never falls, so the difference of two readings shows only
// growth past the earlier peak.
SIZE_T PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {sizeof(counters)};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A frame picture costs no more than a sprite can use, whatever its file holds
// or claims: a text chunk that claims 2 GB (the 45-byte file ends after its
// header) and a picture wider than 4096 pixels are refused, 100 texts of nearly
// 2 MB each are not kept.
TEST_F(PropsTest, FramePicturesPastTheLimitsCostNothing) {
    std::vector<unsigned char> claims = pngfixture::SignatureAndHeader(16, 16);
    const std::vector<unsigned char> text = pngfixture::Chunk("tEXt", {'a', 'b', 0, 'c'}, 0x7FFFFFFFu);
    // Without the chunk's four checksum bytes: 33 bytes of signature and header, then 12 of
    // length, type and text.
    claims.insert(claims.end(), text.begin(), text.end() - 4);
    ASSERT_EQ(45u, claims.size());
    // Together the texts come to about 200 MB, so keeping them would break the 64 MB bound below.
    const std::vector<unsigned char> texts = pngfixture::BlankPng(16, 16, 100, (2 << 20) - 64);
    // Read after the test files are built, so that building them does not count as growth.
    const SIZE_T peakBefore = PeakWorkingSet();
    for (const std::vector<unsigned char>& frame : {claims, pngfixture::BlankPng(4097, 2)})
        EXPECT_EQ(0, Item(PropPackage(30, 0, 0, 0.3f, {Text(frame)}, 1))) << frame.size() << " bytes";
    EXPECT_GT(Item(PropPackage(30, 0, 0, 0.3f, {Text(texts)}, 1)), 0);
    EXPECT_LT(PeakWorkingSet() - peakBefore, (SIZE_T)64 << 20);
    // The widest picture accepted, one pixel below the refused 4097. It comes after the memory
    // check and so does not affect it.
    EXPECT_GT(Item(PropPackage(30, 0, 0, 0.3f, {Text(pngfixture::BlankPng(4096, 2))}, 1)), 0);
}

TEST_F(PropsTest, APropStaysAtItsAnchorAlongTheMovingSequence) {
    // Half an eye distance below the nose tip, along the face's upright.
    const int prop = Item(PropPackage(30, 0, 0.5f, 0.25f, {SolidPng(255, 0, 255)}, 1));
    ASSERT_GT(prop, 0);
    // The reference landmarks, in photo coordinates.
    const std::vector<Point> inPhoto = kit_.StillLandmarks(portrait_, MovingPortrait(portrait_, 0));
    ASSERT_EQ(75u, inPhoto.size());
    Picture frame = GreyFrame(), out;
    for (int i = 1; i <= 60; ++i) {
        const Placement where = MovingPortrait(portrait_, i);
        // The frame is reused, so the photo at its previous place has to be wiped first.
        ClearGrey(frame);
        DrawPhoto(portrait_, where, frame);
        kit_.RenderInto(frame, {prop}, i, out);
        // The expected position comes from the still photo's landmarks moved by the known
        // placement, not from what the kit tracks in this frame. An error in tracking therefore
        // counts as well as one in placing the sprite.
        std::vector<Point> truth;
        for (Point p : inPhoto) truth.push_back(where.ToFrame(p, portrait_));
        const Point l = MeanPoint(truth, 36, 41), r = MeanPoint(truth, 42, 47);
        const float eye = Dist(l, r);
        // The unit vector between the eyes, turned a quarter so that it points to the chin. Eyes
        // at (900, 500) and (1000, 500) give an eye distance of 100 and down (0, 1), so the sprite
        // is expected 50 pixels below the nose tip.
        const Point down{-(r.y - l.y) / eye, (r.x - l.x) / eye};
        const Point expected{truth[30].x + down.x * 0.5f * eye, truth[30].y + down.y * 0.5f * eye};
        const Blob b = Find(out, Magenta);
        ASSERT_GT(b.count, 0) << "frame " << i;
        EXPECT_LE(Dist(b.centre, expected), 0.05f * FaceWidth(truth)) << "frame " << i;
    }
}

TEST_F(PropsTest, NoPropWithoutAFaceAndOnePerFace) {
    const int prop = Item(PropPackage(30, 0, 0, 0.3f, {SolidPng(255, 0, 255)}, 1));
    // The empty name stands for the plain grey frame.
    for (const char* photo : {"", "dogs.jpg"}) {
        Picture frame = GreyFrame();
        if (*photo) DrawPhoto(LoadPhoto(photo), FitHeight(LoadPhoto(photo), frame), frame);
        kit_.Fu().fuOnCameraChange();
        for (int i = 0; i < 15; ++i) EXPECT_EQ(0, Find(kit_.Render(frame, {prop}, i), Magenta).count) << photo;
    }
    int placed = 0;
    const Picture crowd = FaceCollage(220, placed);
    kit_.Fu().fuOnCameraChange();
    kit_.Fu().fuSetMaxFaces(2);
    ASSERT_GT(kit_.TrackUntil(crowd, 2, 30), 0);
    const Picture out = kit_.Render(crowd, {prop});
    // One sprite at each tracked face's nose tip.
    int total = 0;
    for (int face = 0; face < 2; ++face) {
        const std::vector<Point> l = kit_.Landmarks(face);
        const float side = 0.3f * EyeDistance(l);
        // The square is 1.5 times the sprite's side, so a whole upright sprite fills 1 / 2.25 =
        // 0.44 of it. The limit of 0.25 asks for a little more than half of the sprite.
        const Area around = Square(l[30], side * 1.5f);
        const float inside = MeanOf(out, around, [](const unsigned char* p) { return Magenta(p) ? 1.0f : 0.0f; });
        EXPECT_GT(inside, 0.25f) << "face " << face;
        // Mean times area gives back the number of magenta pixels, which holds while the square
        // lies inside the frame.
        total += int(std::lround(inside * (around.right - around.left) * (around.bottom - around.top)));
    }
    // Equal totals mean that no magenta lies outside the two squares.
    EXPECT_EQ(total, Find(out, Magenta).count);
}

TEST_F(PropsTest, SpriteFramesStepWithTheFrameNumber) {
    const int prop = Item(PropPackage(30, 0, 0, 0.3f, {SolidPng(255, 0, 255), SolidPng(255, 255, 0)}, 3));
    Picture frame = GreyFrame();
    DrawPhoto(portrait_, FitHeight(portrait_, frame), frame);
    ASSERT_GT(kit_.TrackUntil(frame, 1, 12), 0);
    for (int id = 0; id < 9; ++id) {
        const Picture out = kit_.Render(frame, {prop}, id);
        // Two pictures of three frames each: 0 to 2 show the first, 3 to 5 the second, 6 to 8 the
        // first again.
        const bool first = (id / 3) % 2 == 0;
        EXPECT_EQ(first, Find(out, Magenta).count > 0) << "frame " << id;
        EXPECT_EQ(!first, Find(out, Cyan).count > 0) << "frame " << id;
    }
}

TEST_F(PropsTest, WithTheCompanionPropsFadeInAndOut) {
    const int prop = Item(PropPackage(30, 0, 0, 0.3f, {SolidPng(255, 0, 255)}, 1));
    const int companion = kit_.ItemFromPack(3);
    ASSERT_GT(companion, 0);
    Picture frame = GreyFrame();
    DrawPhoto(portrait_, FitHeight(portrait_, frame), frame);
    const Picture empty = GreyFrame();
    // The sprite's colour at the nose tip, relative to full strength.
    const auto strength = [&](const Picture& out) {
        const std::vector<Point> l = kit_.Landmarks();
        // Without landmarks the frame's centre is read, so there is still a valid pixel.
        const Point at = l.empty() ? Point{960, 540} : l[30];
        const unsigned char* p = out.At(int(at.x), int(at.y));
        // Full magenta gives (255 + 255 - 0) / 510 = 1 and any grey gives 0. Half magenta over
        // grey 128 gives about 0.5.
        return (p[0] + p[2] - 2.0f * p[1]) / 510.0f;
    };
    for (bool withCompanion : {false, true}) {
        const std::vector<int> items = withCompanion ? std::vector<int>{prop, companion} : std::vector<int>{prop};
        kit_.Fu().fuOnCameraChange();
        int frames = 0;
        // After the loop this holds the frame in which tracking began, the one whose strength is
        // checked first.
        Picture out;
        while (kit_.Fu().fuIsTracking() == 0 && frames < 15) out = kit_.Render(frame, items, frames++);
        ASSERT_EQ(1, kit_.Fu().fuIsTracking());
        if (withCompanion) {
            EXPECT_LT(strength(out), 0.5f) << "the first frame shows the prop faintly";
            // Eight more frames give the fade time to finish before full strength is expected.
            for (int i = 0; i < 8; ++i) out = kit_.Render(frame, items, i);
        }
        EXPECT_GT(strength(out), 0.95f) << withCompanion;
        // The face goes: without the companion the prop goes at once, with it a
        // fading prop stays for a few frames.
        int shown = 0;
        // Looser than Magenta, to catch a sprite that has nearly faded: at 20 % over grey 128, red
        // and blue are about 153 and green 102.
        const auto tinted = [](const unsigned char* p) { return p[0] > p[1] + 20 && p[2] > p[1] + 20; };
        for (int i = 0; i < 12; ++i) shown += Find(kit_.Render(empty, items, i), tinted).count > 0;
        if (withCompanion) {
            EXPECT_GT(shown, 0);
        } else {
            EXPECT_EQ(0, shown);
        }
    }
}

}  // namespace
