// The lyric as the engine composes it: a frame with the top line half sung on the
// portrait canvas, saved as a screenshot.
#include "engine_canvas.h"
#include "stage_fixture.h"

using namespace glyphstage_test;

namespace {

class Canvas : public StageTest {
protected:
    Canvas() : StageTest(&glyphstage::EngineLayerSink()) {}
    void SetUp() override {
        EngineCanvas::ResetEngine();
        StageTest::SetUp();
    }
};

TEST_F(Canvas, TopLineHalfSung) {
    stage_->SetLandscape(false);
    Open(kSixLines, L"夜空", L"歌手");
    Begin();
    Frame(900);
    Frame(2000);  // words 0 and 1 of "你我他" sung
    const int cw = CharWidth();
    ASSERT_EQ(stage_->TwoLines().TopWipe(), 2 * cw);

    const EngineCanvas canvas = EngineCanvas::Grab();
    EXPECT_TRUE(canvas.SaveScreenshot(L"glyphstage_half_sung.png"));

    const Rgb blue{0, 0, 255};
    const Rgb white{255, 255, 255};
    const int x = 70, y = 1300;  // the top line in the portrait layout
    EXPECT_GT(canvas.CountNear(x, y, x + 2 * cw, y + 80, blue), 100);
    EXPECT_EQ(canvas.CountNear(x + 2 * cw + 2, y, x + 1000, y + 80, blue), 0);
    EXPECT_GT(canvas.CountNear(x + 2 * cw + 2, y, x + 3 * cw + 20, y + 80, white), 100);
    // Nothing coloured left of the line or below it before the bottom line.
    EXPECT_EQ(canvas.CountNear(0, y, x, y + 80, white), 0);

    // The bottom line, right-aligned at (10, 1420), still unsung.
    EXPECT_GT(canvas.CountNear(10, 1420, 1010, 1500, white), 100);
    EXPECT_EQ(canvas.CountNear(10, 1420, 1010, 1500, blue), 0);
    // The title columns at (830, 210).
    EXPECT_GT(canvas.CountNear(830, 210, 1010, 930, white), 100);
}

}  // namespace

namespace {

// The pictures on the canvas: the caption bar under a long title, and the
// count-down hearts before a late first line, half gone.
TEST_F(Canvas, BannerAndCountdownPictures) {
    stage_->SetLandscape(false);
    Open({{8000, 10000, L"你好", L"1000,1000"}, {10500, 12000, L"再见", L"700,800"}}, L"月亮代表我的心", L"邓丽君");
    Begin();
    Frame(3001);
    Frame(5500);
    ASSERT_EQ(stage_->TwoLines().CountdownStrip().Width(), 175);

    const EngineCanvas canvas = EngineCanvas::Grab();
    EXPECT_TRUE(canvas.SaveScreenshot(L"glyphstage_banner_countdown.png"));
    const Rgb gold{240, 200, 110};
    const Rgb pink{235, 75, 110};
    EXPECT_GT(canvas.CountNear(0, 200, 1080, 500, gold), 300);  // layer 2 at (0, 200)
    EXPECT_GT(canvas.CountNear(70, 1200, 70 + 175, 1270, pink), 300);  // layer 5 at (70, 1200)
    EXPECT_EQ(canvas.CountNear(70 + 175, 1200, 70 + 350, 1270, pink), 0);
    EXPECT_GT(canvas.CountNear(0, 200, 1080, 500, Rgb{255, 255, 255}), 1000);
}

}  // namespace
