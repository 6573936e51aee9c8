// The layer contract of the engine, driven through its exports: sizes and
// formats of every input, the layer order, keying switches, layout, overlays,
// caption wipes, callbacks and the painted windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine_harness.h"
#include "test_window.h"

namespace vistamat_test {
namespace {

constexpr double kTolerance = 10;

class EngineContract : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadFinished(); }
    void SetUp() override { ResetEngine(); }

    static void Background(int r, int g, int b) {
        const auto frame = SolidYuyv(1080, 1920, r, g, b);
        copympegbuf(1080, 1920, frame.data());
    }
    // A picture of w x h made of vertical bands of the given colours.
    static std::vector<uint8_t> Bands(int w, int h, const std::vector<std::array<int, 3>>& colours) {
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto& c = colours[static_cast<size_t>(x) * colours.size() / w];
                for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<uint8_t>(c[k]);
            }
        return RgbToYuyv(rgb.data(), w, h);
    }
};

#define EXPECT_COLOUR(frame, x, y, r, g, b) \
    EXPECT_TRUE(Near((frame).Mean((x), (y), 2), (r), (g), (b), kTolerance)) << "at " << (x) << ", " << (y)

TEST_F(EngineContract, BackgroundOfAnySizeCoversTheCanvas) {
    const auto red = SolidYuyv(540, 960, 255, 0, 0);
    copympegbuf(540, 960, red.data());
    PlanarFrame c = GrabCanvas();
    EXPECT_COLOUR(c, 3, 3, 255, 0, 0);
    EXPECT_COLOUR(c, 1076, 1916, 255, 0, 0);
    // Studio-range planar output: pure red is Y 82, U 90, V 240.
    EXPECT_NEAR(c.Y(500, 500), 82, 2);
    EXPECT_NEAR(c.U(500, 500), 90, 2);
    EXPECT_NEAR(c.V(500, 500), 240, 2);

    // A landscape picture is cut to its middle: blue left of the centre, green right.
    const auto landscape = Bands(1920, 1080, {{0, 0, 255}, {0, 255, 0}});
    copympegbuf(1920, 1080, landscape.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 300, 960, 0, 0, 255);
    EXPECT_COLOUR(c, 800, 960, 0, 255, 0);
    EXPECT_COLOUR(c, 300, 3, 0, 0, 255);

    const auto odd = SolidYuyv(999, 555, 255, 255, 0);
    copympegbuf(999, 555, odd.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 3, 3, 255, 255, 0);
    EXPECT_COLOUR(c, 1076, 1916, 255, 255, 0);

    // Frames without a usable size or pixels are ignored.
    copympegbuf(0, 0, red.data());
    copympegbuf(-5, 10, red.data());
    copympegbuf(540, 960, nullptr);
    copympegbuf(100000, 2, red.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 960, 255, 255, 0);
}

TEST_F(EngineContract, SecondVideoFormatsAndPresets) {
    setcap2dist(1);
    const auto green = SolidBgr(1280, 720, 0, 255, 0, 3);
    copycap2buf(1280, 720, green.data(), 0);
    PlanarFrame c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 464, 0, 255, 0);  // the upper band (0, 160)-(1080, 768)
    EXPECT_COLOUR(c, 540, 100, 0, 0, 0);
    EXPECT_COLOUR(c, 540, 900, 0, 0, 0);

    // A slide picture: 4 bytes a pixel, the fourth ignored.
    const auto blue = SolidBgr(1280, 720, 0, 0, 255, 4);
    copycap2buf(1280, 720, blue.data(), 1);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 464, 0, 0, 255);

    struct Preset {
        int preset, inX, inY, outX, outY;
    } presets[] = {{1, 820, 224, 540, 464}, {2, 260, 224, 820, 224}, {3, 5, 1900, 540, 3000}, {0, 540, 464, 540, 900}};
    for (const Preset& p : presets) {
        setcap2tran90(p.preset);
        c = GrabCanvas();
        EXPECT_COLOUR(c, p.inX, p.inY, 0, 0, 255) << "preset " << p.preset;
        if (p.outY < 1920) {
            EXPECT_COLOUR(c, p.outX, p.outY, 0, 0, 0) << "preset " << p.preset;
        }
    }
    setcap2tran90(7);  // not a preset: ignored
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 464, 0, 0, 255);

    setcap2dist(0);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 464, 0, 0, 0);
}

TEST_F(EngineContract, LayerOrderBottomToTop) {
    Background(255, 0, 0);
    setcap2dist(1);
    setcap2tran90(3);
    const auto green = SolidBgr(1280, 720, 0, 255, 0, 3);
    copycap2buf(1280, 720, green.data(), 0);
    setdispcap1(0);
    setkeystate(0);
    const auto blue = SolidYuyv(1080, 1920, 0, 0, 255);
    copypeompgbuf(1080, 1920, blue.data());
    const auto white = SolidYuyv(1080, 1920, 255, 255, 255);
    copyfrantmpg(1080, 1920, white.data());
    const auto yellow = SolidBgra(60, 60, 255, 255, 0, 255);
    copypic(0, 60, 60, 500, 900, yellow.data());
    const auto magenta = SolidBgra(40, 40, 255, 0, 255, 255);
    SetCZDisp(2, 510, 910, 0, true);
    SetCZCopy(2, 40, 40, 40, magenta.data());

    const struct {
        int r, g, b;
    } expected[] = {{255, 0, 255}, {255, 255, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
    for (int step = 0; step < 6; ++step) {
        PlanarFrame c = GrabCanvas();
        EXPECT_COLOUR(c, 530, 930, expected[step].r, expected[step].g, expected[step].b) << "step " << step;
        switch (step) {  // take the top layer away
            case 0: SetCZState(2, false); break;
            case 1: selectpicc(0); picdispoff(0); break;
            case 2: cleanfrantbuf(); break;
            case 3: setdispcap1(1); break;
            case 4: setcap2dist(0); break;
        }
    }
}

TEST_F(EngineContract, KeyingSwitchesAndCuts) {
    Background(255, 0, 0);
    // A green screen with a grey square in the middle and a grey bar that runs
    // off the picture's bottom.
    std::vector<uint8_t> rgb(1080 * 1920 * 3);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * 1080 + x) * 3];
            const bool subject = (x >= 340 && x < 740 && y >= 760 && y < 1160) || (x >= 100 && x < 300 && y >= 1600);
            p[0] = subject ? 128 : 40;
            p[1] = subject ? 128 : 180;
            p[2] = subject ? 128 : 70;
        }
    const auto frame = RgbToYuyv(rgb.data(), 1080, 1920);
    copypeompgbuf(1080, 1920, frame.data());
    setdispcap1(0);
    PlanarFrame c = GrabCanvas();
    EXPECT_COLOUR(c, 100, 100, 255, 0, 0);
    EXPECT_COLOUR(c, 540, 960, 128, 128, 128);
    // The default cuts of 3 leave no gap under the bar: their rows repeat the
    // kept edge.
    EXPECT_COLOUR(c, 200, 1918, 128, 128, 128);

    KeyBlueGreen(1);  // a blue key leaves the green screen
    c = GrabCanvas();
    EXPECT_COLOUR(c, 100, 100, 40, 180, 70);
    KeyBlueGreen(0);
    setkeystate(0);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 100, 100, 40, 180, 70);
    setkeystate(1);

    // Cutting 540/1080 of the width on the left removes the square's left half.
    SetKeyPara(0, 0, 0, 3, 3, 540, 3);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 440, 960, 255, 0, 0);
    EXPECT_COLOUR(c, 640, 960, 128, 128, 128);
    // Cutting 100/1920 at the bottom: the bar ends 97 rows short of the edge.
    SetKeyPara(0, 0, 0, 3, 100, 3, 3);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 200, 1819, 128, 128, 128);
    EXPECT_COLOUR(c, 200, 1828, 255, 0, 0);
    EXPECT_COLOUR(c, 200, 1918, 255, 0, 0);
    // Out-of-range values are clamped, not refused.
    SetKeyPara(-5000, 99, 9999, -1, -1, -1, -1);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 440, 960, 128, 128, 128);

    setdispcap1(1);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 960, 255, 0, 0);
}

TEST_F(EngineContract, CameraAndPersonLayout) {
    setkeystate(0);
    setdispcap1(0);
    const auto thirds = Bands(1920, 1080, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    copypeompgbuf(1920, 1080, thirds.data());
    PlanarFrame c = GrabCanvas();  // covering the canvas shows the middle third
    EXPECT_COLOUR(c, 5, 960, 0, 255, 0);
    EXPECT_COLOUR(c, 1074, 960, 0, 255, 0);

    double v[7];
    auto read = [&] { getresizepara(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]); };
    camresize(0.5f, 0.5f);
    read();
    EXPECT_EQ(std::vector<double>(v, v + 7), (std::vector<double>{0.5, 0.5, 0, 0, 1, 0, 0}));
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 200, 0, 0, 0);
    EXPECT_COLOUR(c, 10, 960, 255, 0, 0);
    EXPECT_COLOUR(c, 1070, 960, 0, 0, 255);

    cammove(100, -200);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 1300, 0, 0, 0);
    EXPECT_COLOUR(c, 540, 300, 0, 255, 0);
    touchmove(-100, 200);
    touchresize(0.5f);
    read();
    EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{1, 1, 0, 0}));

    setrolesize(0.5f);
    setrolexy(200, 0);
    read();
    EXPECT_EQ(std::vector<double>(v + 4, v + 7), (std::vector<double>{0.5, 200, 0}));
    c = GrabCanvas();
    EXPECT_COLOUR(c, 740, 200, 0, 0, 0);
    EXPECT_COLOUR(c, 740, 960, 0, 255, 0);

    // Degenerate values never fail: zero hides, negative clamps, NaN is ignored.
    camresize(0, 0);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 740, 960, 0, 0, 0);
    camresize(NAN, INFINITY);
    setrolesize(-3);
    touchresize(-5);
    read();
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[4], 0);
    getresizepara(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    GrabCanvas();

    resetall();
    read();
    EXPECT_EQ(std::vector<double>(v, v + 7), (std::vector<double>{1, 1, 0, 0, 1, 0, 0}));
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 960, 0, 255, 0);

    // A camera on its side: the picture turns a quarter clockwise, so its top
    // (red) comes to the right; keyed the same way.
    std::vector<uint8_t> rgb(1920 * 1080 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        const bool top = i / 3 / 1920 < 540;
        rgb[i] = top ? 255 : 0;
        rgb[i + 2] = top ? 0 : 255;
    }
    const auto halves = RgbToYuyv(rgb.data(), 1920, 1080);
    copypeompgbuf(1920, 1080, halves.data());
    sethorizonpic(0);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 200, 960, 0, 0, 255);
    EXPECT_COLOUR(c, 880, 960, 255, 0, 0);

    // Keyed on its side: a green screen with a grey block in its top left corner
    // shows the block at the top right; the left cut (in the upright picture)
    // removes the picture's bottom.
    std::vector<uint8_t> screen(1920 * 1080 * 3);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            uint8_t* p = &screen[(static_cast<size_t>(y) * 1920 + x) * 3];
            const bool block = x < 400 && y < 300;
            p[0] = block ? 128 : 40;
            p[1] = block ? 128 : 180;
            p[2] = block ? 128 : 70;
        }
    const auto keyedFrame = RgbToYuyv(screen.data(), 1920, 1080);
    copypeompgbuf(1920, 1080, keyedFrame.data());
    setkeystate(1);
    Background(255, 0, 0);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 1000, 100, 128, 128, 128);
    EXPECT_COLOUR(c, 500, 960, 255, 0, 0);
    // The block runs off the upright picture's top and right: the default cuts
    // leave no gap there.
    EXPECT_COLOUR(c, 1078, 1, 128, 128, 128);
    SetKeyPara(0, 0, 0, 3, 3, 540, 3);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 1000, 100, 128, 128, 128);
    sethorizonpic(1);
}

TEST_F(EngineContract, FrontOverlayBlackIsTransparent) {
    Background(255, 0, 0);
    const auto halves = Bands(1080, 1920, {{0, 0, 0}, {255, 255, 255}});
    copyfrantmpg(1080, 1920, halves.data());
    PlanarFrame c = GrabCanvas();
    EXPECT_COLOUR(c, 200, 960, 255, 0, 0);
    EXPECT_COLOUR(c, 880, 960, 255, 255, 255);
    cleanfrantbuf();
    c = GrabCanvas();
    EXPECT_COLOUR(c, 880, 960, 255, 0, 0);
    copyfrantmpg(1080, 1920, halves.data());
    GrabCanvas();
    cleanfranttgb();
    c = GrabCanvas();
    EXPECT_COLOUR(c, 880, 960, 255, 0, 0);

    // A dim glow adds light and darkens what lies under it only partly.
    const auto glow = SolidYuyv(540, 960, 24, 24, 24);
    copyfrantmpg(540, 960, glow.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 540, 960, 151, 24, 24);
}

TEST_F(EngineContract, PictureOverlaysSelectDragScaleAndDelete) {
    const auto red = SolidBgra(100, 100, 255, 0, 0, 255);
    const auto blue = SolidBgra(100, 100, 0, 0, 255, 255);
    copypic(3, 100, 100, 200, 300, red.data());
    PlanarFrame c = GrabCanvas();
    EXPECT_COLOUR(c, 250, 350, 255, 0, 0);
    selectpicc(3);
    picdispoff(0);
    EXPECT_COLOUR(GrabCanvas(), 250, 350, 0, 0, 0);
    picdispoff(1);
    EXPECT_COLOUR(GrabCanvas(), 250, 350, 255, 0, 0);

    // Straight alpha: half-transparent white over black is mid grey.
    const auto white = SolidBgra(100, 100, 255, 255, 255, 128);
    copypic(5, 100, 100, 600, 600, white.data());
    EXPECT_COLOUR(GrabCanvas(), 650, 650, 128, 128, 128);

    // The later overlay lies on top and is the one picked under the point.
    copypic(4, 100, 100, 250, 350, blue.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 320, 420, 0, 0, 255);
    EXPECT_COLOUR(c, 220, 320, 255, 0, 0);
    mousemovxy(320, 420);
    picdragmovxy(420, 420);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 400, 400, 0, 0, 255);
    EXPECT_COLOUR(c, 270, 370, 255, 0, 0);
    // The animation hands the original position again: the dragged place stays.
    copypic(4, 100, 100, 250, 350, blue.data());
    EXPECT_COLOUR(GrabCanvas(), 400, 400, 0, 0, 255);
    // Growing 10 % about the centre reaches x 345.
    EXPECT_COLOUR(GrabCanvas(), 347, 400, 0, 0, 0);
    picresize(2);
    EXPECT_COLOUR(GrabCanvas(), 348, 400, 0, 0, 255);

    clearselectpicc();
    picdragmovxy(600, 600);
    EXPECT_COLOUR(GrabCanvas(), 400, 400, 0, 0, 255);
    mousemovxy(5, 5);  // nothing there: no selection, no drag
    picdragmovxy(100, 100);
    EXPECT_COLOUR(GrabCanvas(), 400, 400, 0, 0, 255);

    selectpicc(4);
    deletepic();
    EXPECT_COLOUR(GrabCanvas(), 400, 400, 0, 0, 0);
    copypic(4, 100, 100, 250, 350, blue.data());  // a new overlay at the given place
    EXPECT_COLOUR(GrabCanvas(), 300, 400, 0, 0, 255);

    // Hidden before its first frame arrives.
    selectpicc(9);
    picdispoff(0);
    const auto green = SolidBgra(50, 50, 0, 255, 0, 255);
    copypic(9, 50, 50, 700, 700, green.data());
    EXPECT_COLOUR(GrabCanvas(), 725, 725, 0, 0, 0);
    selectpicc(9);
    picdispoff(1);
    EXPECT_COLOUR(GrabCanvas(), 725, 725, 0, 255, 0);

    copypic(32, 50, 50, 800, 800, green.data());
    copypic(-1, 50, 50, 800, 800, green.data());
    copypic(10, 50, 50, 800, 800, nullptr);
    EXPECT_COLOUR(GrabCanvas(), 825, 825, 0, 0, 0);
}

TEST_F(EngineContract, CaptionWipeKeepsTheUncopiedColumns) {
    const auto red = SolidBgra(200, 50, 255, 0, 0, 255);
    const auto blue = SolidBgra(200, 50, 0, 0, 255, 255);
    SetCZDisp(6, 100, 1000, 0, true);
    SetCZCopy(6, 200, 50, 200, red.data());
    SetCZCopy(6, 200, 50, 80, blue.data());
    PlanarFrame c = GrabCanvas();
    EXPECT_COLOUR(c, 140, 1025, 0, 0, 255);
    EXPECT_COLOUR(c, 250, 1025, 255, 0, 0);
    EXPECT_COLOUR(c, 95, 1025, 0, 0, 0);

    SetCZState(6, false);
    EXPECT_COLOUR(GrabCanvas(), 140, 1025, 0, 0, 0);
    SetCZState(6, true);
    EXPECT_COLOUR(GrabCanvas(), 140, 1025, 0, 0, 255);

    const auto clear = SolidBgra(200, 50, 0, 0, 0, 0);
    SetCZCopy(6, 200, 50, 200, clear.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 140, 1025, 0, 0, 0);
    EXPECT_COLOUR(c, 250, 1025, 0, 0, 0);

    // A new size starts from a transparent picture.
    SetCZCopy(6, 200, 50, 200, red.data());
    const auto green = SolidBgra(100, 20, 0, 255, 0, 255);
    SetCZCopy(6, 100, 20, 30, green.data());
    c = GrabCanvas();
    EXPECT_COLOUR(c, 112, 1008, 0, 255, 0);
    EXPECT_COLOUR(c, 160, 1008, 0, 0, 0);

    // Partly outside the canvas, and layers that do not exist.
    SetCZDisp(4, 1000, 1900, 0, true);
    SetCZCopy(4, 180, 720, 180, SolidBgra(180, 720, 255, 255, 255, 255).data());
    SetCZCopy(8, 10, 10, 10, red.data());
    SetCZDisp(1, 0, 0, 0, true);
    c = GrabCanvas();
    EXPECT_COLOUR(c, 1070, 1910, 255, 255, 255);
    EXPECT_COLOUR(c, 990, 1910, 0, 0, 0);
}

int g_hookCalls = 0;
bool g_hookSawPicture = false;

void PaintSquare(unsigned char* frame) {
    ++g_hookCalls;
    g_hookSawPicture = frame[0] > 90 && frame[0] < 110 && frame[3] == 255;
    for (int y = 500; y < 600; ++y)
        for (int x = 900; x < 1000; ++x) {
            unsigned char* p = frame + (static_cast<size_t>(y) * 1920 + x) * 4;
            p[0] = p[1] = p[2] = 255;
        }
}

TEST_F(EngineContract, FrameHookChangesTheCameraPictureBeforeKeying) {
    setkeystate(0);
    setdispcap1(0);
    RunframeCallBack(PaintSquare);
    const auto grey = SolidYuyv(1920, 1080, 100, 100, 100);
    copypeompgbuf(1920, 1080, grey.data());
    g_hookCalls = 0;
    PlanarFrame c = GrabCanvas();
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_TRUE(g_hookSawPicture);
    // Source (950, 550) lands at canvas (522, 978).
    EXPECT_COLOUR(c, 522, 978, 255, 255, 255);
    EXPECT_COLOUR(c, 540, 1200, 100, 100, 100);
    // The hook sees each frame once: the same frame shown again keeps its changes.
    c = GrabCanvas();
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_COLOUR(c, 522, 978, 255, 255, 255);
    copypeompgbuf(1920, 1080, grey.data());
    GrabCanvas();
    EXPECT_EQ(g_hookCalls, 2);

    const auto portrait = SolidYuyv(1080, 1920, 100, 100, 100);
    copypeompgbuf(1080, 1920, portrait.data());
    GrabCanvas();
    EXPECT_EQ(g_hookCalls, 2);  // not a camera picture
    copypeompgbuf(1920, 1080, grey.data());
    setdispcap1(1);
    GrabCanvas();
    EXPECT_EQ(g_hookCalls, 2);  // hidden
}

TEST_F(EngineContract, ToneCurvesAndBeautyChangeTheFirstVideo) {
    setkeystate(0);
    setdispcap1(0);
    const auto grey = SolidYuyv(1080, 1920, 100, 100, 100);
    copypeompgbuf(1080, 1920, grey.data());
    for (int i = 90; i <= 110; ++i) SetColorFrantR(i, 200);
    EXPECT_COLOUR(GrabCanvas(), 540, 960, 200, 100, 100);
    for (int i = 0; i < 256; ++i) SetColorFrantY(i, static_cast<unsigned char>(255 - i));
    EXPECT_COLOUR(GrabCanvas(), 540, 960, 55, 155, 155);
    SetColorFrantR(-1, 0);
    SetColorFrantR(256, 0);
    for (int i = 0; i < 256; ++i) {
        SetColorFrantR(i, static_cast<unsigned char>(i));
        SetColorFrantY(i, static_cast<unsigned char>(i));
    }

    // Beauty smooths noisy skin and leaves other colours alone.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-20, 20);
    std::vector<uint8_t> rgb(1080 * 1920 * 3);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) {
            const bool skin = x < 540;
            const int base[3] = {skin ? 225 : 40, skin ? 178 : 60, skin ? 150 : 200};
            const int n = noise(random);
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<size_t>(y) * 1080 + x) * 3 + k] = static_cast<uint8_t>(std::clamp(base[k] + n, 0, 255));
        }
    const auto noisy = RgbToYuyv(rgb.data(), 1080, 1920);
    copypeompgbuf(1080, 1920, noisy.data());
    auto spread = [](const PlanarFrame& f, int x0) {
        double sum = 0, sum2 = 0;
        int n = 0;
        for (int y = 900; y < 1000; ++y)
            for (int x = x0; x < x0 + 100; ++x) {
                sum += f.Y(x, y);
                sum2 += f.Y(x, y) * f.Y(x, y);
                ++n;
            }
        return std::sqrt(sum2 / n - (sum / n) * (sum / n));
    };
    PlanarFrame plain = GrabCanvas();
    setbeauty(1);
    PlanarFrame smooth = GrabCanvas();
    setbeauty(0);
    EXPECT_LT(spread(smooth, 200), spread(plain, 200) / 2);
    EXPECT_NEAR(spread(smooth, 800), spread(plain, 800), 0.5);
}

int FullLevel() { return 66; }
int Silence() { return INT_MIN; }

TEST_F(EngineContract, PreviewAndFullScreenWindowsArePainted) {
    Background(255, 0, 0);
    TestWindow preview(L"preview", 0, 0, 450, 800);
    TestWindow full(L"output", 1920, 0, 1080, 1920);
    Setdisp(preview.Handle(), 0, 0, 1080, 1920);
    SetdispFull(full.Handle());
    RunVolCallBack(FullLevel, Silence);
    GrabCanvas();
    TestWindow::Pump();
    auto pv = preview.Capture();
    auto fs = full.Capture();
    auto at = [](const std::vector<uint8_t>& px, int width, int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        return Rgb{double(p[2]), double(p[1]), double(p[0])};
    };
    EXPECT_TRUE(Near(at(pv, 450, 100, 100), 255, 0, 0, 4));
    EXPECT_TRUE(Near(at(fs, 1080, 540, 960), 255, 0, 0, 4));
    EXPECT_TRUE(Near(at(fs, 1080, 1070, 1900), 255, 0, 0, 4)) << "no meter in the output";
    // The meter: the left bar full (green at its foot), the right one empty (dark).
    const Rgb lit = at(pv, 450, 414, 790 - 10);
    EXPECT_GT(lit.g, 200);
    EXPECT_LT(lit.r, 120);
    const Rgb empty = at(pv, 450, 434, 790 - 10);
    EXPECT_LT(empty.r, 200);
    EXPECT_LT(empty.g, 40);

    // The preview drawn into a part of its client area, black around it.
    SetdispResize(0, 0, 225, 400);
    GrabCanvas();
    pv = preview.Capture();
    EXPECT_TRUE(Near(at(pv, 450, 100, 100), 255, 0, 0, 4));
    EXPECT_TRUE(Near(at(pv, 450, 300, 600), 0, 0, 0, 4));

    // The meter from the host's pictures.
    std::vector<uint8_t> tga(18 + 40 * 280 * 4);
    tga[2] = 2;
    tga[12] = 40;
    tga[14] = 280 & 0xFF;
    tga[15] = 280 >> 8;
    tga[16] = 32;
    for (size_t i = 18; i < tga.size(); i += 4) {
        tga[i] = 255;  // blue
        tga[i + 3] = 255;
    }
    FILE* f = std::fopen("lit.tga", "wb");
    std::fwrite(tga.data(), 1, tga.size(), f);
    std::fclose(f);
    OpenIconFile("lit.tga", true);
    OpenIconFile("missing.tga", false);
    OpenIconFile(nullptr, false);
    SetdispResize(0, 0, 450, 800);
    GrabCanvas();
    pv = preview.Capture();
    const Rgb icon = at(pv, 450, 414, 780);
    EXPECT_GT(icon.b, 200);
    EXPECT_LT(icon.g, 60);

    Setdisp(nullptr, 0, 0, 1080, 1920);
    SetdispFull(nullptr);
    RunVolCallBack(nullptr, nullptr);
    GrabCanvas();
}

TEST_F(EngineContract, LogoIsAnEightyEightByTwentyFourPicture) {
    const unsigned char* logo = getlobgr();
    ASSERT_NE(logo, nullptr);
    int distinct = 0;
    for (int i = 1; i < 88 * 24 * 3; ++i)
        if (logo[i] != logo[0]) ++distinct;
    EXPECT_GT(distinct, 200);
    EXPECT_EQ(getlobgr(), logo);
}

}  // namespace
}  // namespace vistamat_test
