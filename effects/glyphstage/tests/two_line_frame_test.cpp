// The two-line display, one frame at a time: lines shown before they are sung,
// the wipe at given times, release of sung lines, the count-down strip and
// repositioning.
#include <windows.h>

#include "stage_fixture.h"
#include "wipe.h"

using namespace glyphstage_test;
using glyphstage::kBottomLineLayer;
using glyphstage::kCountdownLayer;
using glyphstage::kTopLineLayer;
using glyphstage::TwoLineDisplay;

namespace {

class TwoLineFrame : public StageTest {};

TEST_F(TwoLineFrame, FirstPairIsShownAndWipedWordByWord) {
    Open(kSixLines);
    Begin();
    const int cw = CharWidth();
    ASSERT_GT(cw, 20);

    Frame(900);
    EXPECT_EQ(stage_->TwoLines().Top().line, 0);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 1);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 1);
    EXPECT_EQ(stage_->TwoLines().PendingShow(), TwoLineDisplay::kNone);
    EXPECT_EQ(LastColumns(kTopLineLayer), 1000);
    EXPECT_EQ(LastColumns(kBottomLineLayer), 1000);
    EXPECT_GT(sink_.Layer(kTopLineLayer).InkedColumns(), cw * 2);

    struct {
        int timeMs;
        int columns;
    } const wipes[] = {
        {1000, 0},
        {1250, 250 * cw / 500},               // half of word 0
        {1750, cw + 250 * cw / 500},          // word 0 and half of word 1
        {2500, 2 * cw + 500 * cw / 1000},     // half of the last word
        {2960, 2 * cw + 960 * cw / 1000},
        {2961, 1000},                         // within 40 ms of the line's end
    };
    for (const auto& w : wipes) {
        Frame(w.timeMs);
        EXPECT_EQ(LastColumns(kTopLineLayer), w.columns) << "at " << w.timeMs;
    }

    // The bottom line's text is right-aligned: its wipe starts at the text.
    const int offset = stage_->TwoLines().BottomOffset();
    EXPECT_GT(offset, 500);
    Frame(3650);
    EXPECT_EQ(LastColumns(kBottomLineLayer), offset + 450 * (3 * (cw / 2)) / 900);
}

TEST_F(TwoLineFrame, LineIsFullyColouredJustBeforeItsEnd) {
    // The words end at 2000, the line at 3000.
    Open({{1000, 3000, L"你我他", L"500,250,250"}, {3200, 5000, L"好", L"900"}});
    Begin();
    Frame(2500);
    EXPECT_LT(LastColumns(kTopLineLayer), 1000);
    Frame(2959);
    EXPECT_LT(LastColumns(kTopLineLayer), 1000);
    Frame(2961);
    EXPECT_EQ(LastColumns(kTopLineLayer), 1000);
}

TEST_F(TwoLineFrame, SungLinesAreReleasedForTheLineAfterNext) {
    Open(kSixLines);
    Begin();
    Frame(900);
    Frame(3000);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 1);
    Frame(3880);  // not yet 880 ms after the end
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 1);

    Frame(3881);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 2);
    EXPECT_TRUE(sink_.Layer(kTopLineLayer).Empty());

    Frame(3900);  // line 2 takes the top slot and is due (starts in 2100 ms)
    EXPECT_EQ(stage_->TwoLines().Top().line, 2);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 1);
    EXPECT_FALSE(sink_.Layer(kTopLineLayer).Empty());

    Frame(5881);  // line 1 released, line 3 in the bottom slot
    Frame(5900);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 3);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 3);

    // The last line stays on screen.
    for (int t = 6000; t <= 20000; t += 500) Frame(t);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 5);
    EXPECT_EQ(stage_->TwoLines().Top().line, 4);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 5);
}

// A first line at 8000 ms: the strip appears at full width 5 s before and
// shrinks to nothing, what it lost staying at 30 % opacity.
TEST_F(TwoLineFrame, CountdownShrinksBeforeALateFirstLine) {
    Open({{8000, 10000, L"你好", L"1000,1000"}, {10500, 12000, L"再见", L"700,800"}});
    Begin();
    Frame(2000);
    Frame(3000);
    EXPECT_TRUE(sink_.Calls(LayerCall::kCopy, kCountdownLayer).empty());

    const int lastSymbolX = 4 * 64 + 32;  // middle of the fifth heart
    Frame(3001);
    EXPECT_EQ(stage_->TwoLines().CountdownStrip().Width(), 350);
    LayerModel strip = sink_.Layer(kCountdownLayer);
    EXPECT_TRUE(strip.shown);
    EXPECT_EQ(strip.width, 350);
    EXPECT_EQ(strip.Alpha(lastSymbolX, 15 + 26), 255);

    Frame(5500);
    EXPECT_EQ(stage_->TwoLines().CountdownStrip().Width(), 175);
    strip = sink_.Layer(kCountdownLayer);
    EXPECT_EQ(strip.Alpha(32, 15 + 26), 255);
    EXPECT_EQ(strip.Alpha(lastSymbolX, 15 + 26), 76);

    Frame(7999);
    EXPECT_EQ(stage_->TwoLines().CountdownStrip().Width(), 1);
    Frame(8000);
    strip = sink_.Layer(kCountdownLayer);
    EXPECT_FALSE(strip.shown);
    EXPECT_TRUE(strip.Empty());
}

TEST_F(TwoLineFrame, NoCountdownForAFirstLineAt5000) {
    Open({{5000, 7000, L"你好", L"1000,1000"}, {7500, 9000, L"再见", L"700,800"}});
    Begin();
    for (int t = 0; t <= 8000; t += 40) Frame(t);
    EXPECT_TRUE(sink_.Calls(LayerCall::kCopy, kCountdownLayer).empty());
}

TEST_F(TwoLineFrame, SetPositionIntoAPauseShowsTheNextPair) {
    Open(kSixLines);
    Begin();
    Frame(900);

    const DWORD before = GetTickCount();
    const DWORD startTick = static_cast<DWORD>(stage_->SetPosition(8500));  // between lines 2 and 3
    EXPECT_LE(startTick - (before - 8500), 1000u);
    EXPECT_EQ(stage_->State(), glyphstage::LYRIC_PAUSED);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 3);
    EXPECT_EQ(stage_->TwoLines().Top().line, 2);

    sink_.ClearCalls();
    Frame(8500);
    EXPECT_EQ(stage_->TwoLines().Top().line, 2);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 3);
    EXPECT_EQ(LastColumns(kBottomLineLayer), 1000);  // line 3 is due
    EXPECT_EQ(LastColumns(kTopLineLayer), -1);       // line 2 has ended

    // Before the first line, and into the last one.
    stage_->SetPosition(-50);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 0);
    Frame(0);
    EXPECT_EQ(stage_->TwoLines().Top().line, 0);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 1);
    EXPECT_EQ(stage_->TwoLines().TopWipe(), 0);

    stage_->SetPosition(16000);
    EXPECT_EQ(stage_->TwoLines().LineCursor(), 5);
    Frame(16000);
    EXPECT_EQ(stage_->TwoLines().Bottom().line, 5);
}

TEST(Wipe, ColumnsFollowTheWordTimes) {
    auto t = std::make_unique<glyphstage::LyricTables>();
    t->lineCount = 1;
    t->lineStartMs[0] = 1000;
    t->lineEndMs[0] = 4000;
    t->wordCount[0] = 3;
    const int ends[] = {1000, 2000, 3000};  // the first word takes no time
    const int widths[] = {50, 100, 60};
    for (int w = 0; w < 3; ++w) {
        t->wordEndMs[0][w] = ends[w];
        t->wordWidth[0][w] = widths[w];
    }
    struct {
        int timeMs;
        int columns;
        int word;
    } const cases[] = {
        {1000, 0, 0},          // a first word of no duration wipes nothing
        {1500, 50 + 50, 1},
        {2000, 150, 1},
        {2750, 150 + 45, 2},
        {3500, 150 + 90, 2},   // every word has ended: the last one goes on
    };
    int word = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(glyphstage::WipeColumns(*t, 0, c.timeMs, word), c.columns) << "at " << c.timeMs;
        EXPECT_EQ(word, c.word);
    }
}

}  // namespace
