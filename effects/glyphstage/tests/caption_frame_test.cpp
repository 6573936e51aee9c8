// The title caption's time windows and the choice between banner and columns.
#include "stage_fixture.h"

using namespace glyphstage_test;
using glyphstage::kTitleBarLayer;
using glyphstage::kTitleColumnLayer;

namespace {

class CaptionFrame : public StageTest {
protected:
    // The six lines 20 s later, so that the window after the pause before line 3
    // (the candidate of scripts under 8 lines) lies well after the first one.
    static std::vector<LyricLine> LateLines() {
        std::vector<LyricLine> lines = kSixLines;
        for (LyricLine& line : lines) {
            line.startMs += 20000;
            line.endMs += 20000;
        }
        return lines;
    }

    bool Shown(int layer) const { return sink_.Layer(layer).shown; }
    size_t Copies(int layer) const { return sink_.Calls(LayerCall::kCopy, layer).size(); }
};

TEST_F(CaptionFrame, ShortTitleShowsTheColumnsFrom800To10000) {
    Open(LateLines(), L"一二三四五六", L"");
    Begin();
    // Shown by the first frame inside the window, hidden by the first after it.
    Frame(800);
    EXPECT_EQ(Copies(kTitleColumnLayer), 0u);
    Frame(801);
    EXPECT_EQ(Copies(kTitleColumnLayer), 1u);
    EXPECT_TRUE(Shown(kTitleColumnLayer));
    EXPECT_EQ(Copies(kTitleBarLayer), 0u);
    const LayerModel columns = sink_.Layer(kTitleColumnLayer);
    EXPECT_EQ(columns.width, 180);
    EXPECT_EQ(columns.height, 720);
    EXPECT_GT(columns.InkedColumns(), 60);

    Frame(9999);
    EXPECT_TRUE(Shown(kTitleColumnLayer));
    Frame(10000);
    EXPECT_FALSE(Shown(kTitleColumnLayer));
    EXPECT_FALSE(Shown(kTitleBarLayer));
    EXPECT_TRUE(sink_.Layer(kTitleColumnLayer).Empty());
    EXPECT_FALSE(stage_->Caption().Shown());
}

TEST_F(CaptionFrame, TitleOfSevenCharactersShowsTheBanner) {
    Open(LateLines(), L"一二三四五六七", L"歌手");
    Begin();
    Frame(801);
    EXPECT_EQ(Copies(kTitleBarLayer), 1u);
    EXPECT_EQ(Copies(kTitleColumnLayer), 0u);
    EXPECT_TRUE(Shown(kTitleBarLayer));
    const LayerModel banner = sink_.Layer(kTitleBarLayer);
    EXPECT_EQ(banner.width, 1080);
    EXPECT_GT(banner.InkedColumns(), 400);
    // The bar lies under the title: wider than both texts by 200 pixels.
    EXPECT_GT(stage_->Caption().Width(), 200);
    EXPECT_EQ(stage_->Caption().MarkerOffset(), 0.0);
    Frame(10000);
    EXPECT_FALSE(Shown(kTitleBarLayer));
}

// A title wider than the banner is drawn at full size and squeezed into it.
TEST_F(CaptionFrame, TooLongTitleIsSqueezedIntoTheBanner) {
    Open(kSixLines, L"一二三四五六七八九十一二三四", L"歌手");
    Begin();
    Frame(801);
    EXPECT_GT(stage_->Caption().Width(), 1080);
    EXPECT_GT(sink_.Layer(kTitleBarLayer).InkedColumns(), 1000);
}

// Ten lines with the longest pause (7000 ms) before line 6: the caption shows
// again for 7000 ms after line 5 ends, its marker a step further along the bar.
TEST_F(CaptionFrame, ShowsAgainAfterTheLongestPause) {
    std::vector<LyricLine> lines;
    int t = 1000;
    for (int i = 0; i < 10; ++i) {
        if (i == 6) t += 6000;
        lines.push_back({t, t + 2000, L"词语", L"1000,1000"});
        t += 3000;
    }
    Open(lines, L"一二三四五六七", L"歌手");
    ASSERT_EQ(stage_->Tables().longestGapLine, 6);
    const int pauseFrom = stage_->Tables().End(5);
    ASSERT_GT(pauseFrom, 10000);

    Begin();
    Frame(801);
    Frame(10000);
    const double firstOffset = stage_->Caption().MarkerOffset();
    Frame(pauseFrom);
    EXPECT_FALSE(Shown(kTitleBarLayer));
    Frame(pauseFrom + 1);
    EXPECT_TRUE(Shown(kTitleBarLayer));
    EXPECT_DOUBLE_EQ(stage_->Caption().MarkerOffset(), firstOffset + stage_->Caption().Width() / 400.0 * 8);
    Frame(pauseFrom + 6999);
    EXPECT_TRUE(Shown(kTitleBarLayer));
    Frame(pauseFrom + 7000);
    EXPECT_FALSE(Shown(kTitleBarLayer));
}

}  // namespace
