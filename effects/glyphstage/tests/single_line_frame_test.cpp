// The single-line display (layer 3), with and without MV colouring.
#include "stage_fixture.h"

using namespace glyphstage_test;
using glyphstage::kSingleLineLayer;

namespace {

class SingleLineFrame : public StageTest {
protected:
    // The base SetUp creates stage_, so it has to run before the script is opened.
    void SetUp() override {
        StageTest::SetUp();
        Open(kSixLines);
        stage_->SetSingleLine(true);
    }
};

TEST_F(SingleLineFrame, ShowsEachLineWhileItIsSung) {
    Begin();
    Frame(999);
    EXPECT_EQ(LastColumns(kSingleLineLayer), -1);
    Frame(1000);
    EXPECT_EQ(LastColumns(kSingleLineLayer), 1000);
    EXPECT_TRUE(sink_.Layer(kSingleLineLayer).shown);
    EXPECT_FALSE(sink_.Layer(kSingleLineLayer).Empty());
    Frame(2000);  // without MV mode nothing is coloured
    EXPECT_EQ(sink_.Calls(LayerCall::kCopy, kSingleLineLayer).size(), 1u);

    Frame(3440);
    EXPECT_EQ(stage_->SingleLine().Line(), 0);
    Frame(3441);  // 440 ms after the end: emptied, the next line follows
    EXPECT_EQ(stage_->SingleLine().Line(), 1);
    EXPECT_TRUE(sink_.Layer(kSingleLineLayer).Empty());
    Frame(3500);
    EXPECT_FALSE(sink_.Layer(kSingleLineLayer).Empty());
    // The two-line layers are left alone.
    EXPECT_TRUE(sink_.Calls(LayerCall::kCopy, glyphstage::kTopLineLayer).empty());
}

TEST_F(SingleLineFrame, MvModeColoursTheSungWords) {
    stage_->SetMvMode(true);
    Begin();
    const int cw = CharWidth();
    Frame(1000);
    Frame(1250);
    EXPECT_EQ(LastColumns(kSingleLineLayer), 250 * cw / 500);
    // Words 0 and 1 ended by 2000 and count in full; word 2 runs from 2000 to 3000 and is half
    // wiped.
    Frame(2500);
    EXPECT_EQ(LastColumns(kSingleLineLayer), 2 * cw + 500 * cw / 1000);
    Frame(2990);  // no early completion in this display
    EXPECT_EQ(LastColumns(kSingleLineLayer), 2 * cw + 990 * cw / 1000);
}

TEST_F(SingleLineFrame, SwitchingModesEmptiesTheOtherDisplaysLayers) {
    Begin();
    Frame(1000);
    // Drops the earlier copies, so that LastColumns below sees only those made by the mode
    // switches.
    sink_.ClearCalls();
    stage_->SetSingleLine(false);
    for (int layer : {glyphstage::kSingleLineLayer, glyphstage::kTitleColumnLayer}) {
        EXPECT_TRUE(sink_.Layer(layer).Empty());
        EXPECT_FALSE(sink_.Layer(layer).shown);
    }
    stage_->SetSingleLine(true);
    for (int layer : {glyphstage::kTopLineLayer, glyphstage::kBottomLineLayer, glyphstage::kTitleBarLayer}) {
        // A copy replaces only its first columns, so emptying a layer has to span the whole width.
        EXPECT_EQ(LastColumns(layer), sink_.Layer(layer).width);
        EXPECT_FALSE(sink_.Layer(layer).shown);
    }
}

}  // namespace
