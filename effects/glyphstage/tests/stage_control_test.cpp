// Layout, stop and the state machine of the stage, and the lock between the
// render thread and the calls of the user-interface thread.
#include <windows.h>

#include <string>

#include "layer_layout.h"
#include "stage_fixture.h"

using namespace glyphstage_test;

namespace {

class StageControl : public StageTest {
protected:
    // The last placement of each layer 2-7: x, y, shown.
    void ExpectPlaced(const glyphstage::LayerLayout& layout, bool shown) {
        for (int layer = 2; layer <= 7; ++layer) {
            const auto places = sink_.Calls(LayerCall::kPlace, layer);
            ASSERT_FALSE(places.empty()) << "layer " << layer;
            EXPECT_EQ(places.back().x, layout.Of(layer).x) << "layer " << layer;
            EXPECT_EQ(places.back().y, layout.Of(layer).y) << "layer " << layer;
            EXPECT_EQ(places.back().on, shown) << "layer " << layer;
        }
    }
};

// What the tests write (scripts, the renderer's pictures under "res") goes
// into a folder of the test program's own beside it, not where it was started.
TEST(WorkFolder, IsTheProgramsOwnWhereverItStarted) {
    wchar_t program[MAX_PATH], current[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    ASSERT_GT(n, 4u);
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    const std::wstring expected = std::wstring(program, n - 4) + L".work";  // without ".exe"
    EXPECT_EQ(lstrcmpiW(current, expected.c_str()), 0);
    WriteFile(L"probe.ksc", "x");
    EXPECT_TRUE(FileExists(expected + L"\\probe.ksc"));
}

TEST_F(StageControl, LayoutsPlaceTheLayers) {
    const glyphstage::LayerLayout landscape = {{420, 200}, {150, 900}, {1520, 150}, {100, 730}, {100, 800}, {820, 880}};
    const glyphstage::LayerLayout portrait = {{0, 200}, {150, 1700}, {830, 210}, {70, 1200}, {70, 1300}, {10, 1420}};
    ExpectPlaced(landscape, true);  // by Initialize
    EXPECT_GT(stage_->Tables().charWidth, 20);
    EXPECT_GT(stage_->Tables().charHeight, 40);

    stage_->SetLandscape(false);
    ExpectPlaced(portrait, true);

    // Showing or hiding all captions on the portrait canvas keeps every layer
    // inside the 1080-wide picture: the portrait places.
    stage_->ShowCaptions(false);
    ExpectPlaced(portrait, false);
    // In landscape the switch has its own places for 2 to 4, the layout's for 5 to 7.
    stage_->SetLandscape(true);
    stage_->ShowCaptions(true);
    ExpectPlaced({{210, 200}, {150, 900}, {1520, 150}, {100, 730}, {100, 800}, {820, 880}}, true);
}

TEST_F(StageControl, StopEmptiesTextsAndLayers) {
    Open(kSixLines);
    Begin();
    for (int t = 0; t <= 3000; t += 40) Frame(t);
    EXPECT_EQ(stage_->Pause(), 3000);
    EXPECT_EQ(stage_->Pause(), 0);  // not playing

    sink_.ClearCalls();
    stage_->Stop();
    EXPECT_EQ(stage_->State(), glyphstage::LYRIC_STOPPED);
    for (int layer = 2; layer <= 7; ++layer) {
        const LayerModel m = sink_.Layer(layer);
        EXPECT_TRUE(m.Empty()) << "layer " << layer;
        EXPECT_FALSE(m.shown) << "layer " << layer;
        EXPECT_EQ(LastColumns(layer), m.width) << "layer " << layer;
    }
    EXPECT_TRUE(stage_->Tables().title.IsEmpty());
    EXPECT_TRUE(stage_->Tables().lineText.empty());
    EXPECT_EQ(stage_->TotalLines(), 6);  // the timing stays

    // The count-down's source strip is gone until Initialize runs again.
    Open({{8000, 10000, L"你好", L"1000,1000"}, {10500, 12000, L"再见", L"700,800"}});
    Begin();
    Frame(3001);
    EXPECT_TRUE(sink_.Layer(glyphstage::kCountdownLayer).Empty());
    stage_->Initialize();
    Begin();
    Frame(3001);
    EXPECT_FALSE(sink_.Layer(glyphstage::kCountdownLayer).Empty());
}

// Every layer call is made under the stage's lock: while the render thread draws,
// calls of the other thread wait, so no two calls ever run at once. Stop returns
// while frames are running.
TEST_F(StageControl, ExportsAndFramesNeverOverlap) {
    Open(kSixLines, L"一二三四五六七", L"歌手");
    sink_.SetCallDuration(1);
    ASSERT_NE(stage_->Play(), 0);
    const DWORD until = GetTickCount() + 1500;
    for (int i = 0; GetTickCount() < until; ++i) {
        switch (i % 6) {
        case 0: stage_->SetPosition(1000 + (i * 700) % 16000); break;
        case 1: stage_->Play(); break;
        case 2: stage_->SetLandscape(i % 4 == 1); break;
        case 3: stage_->ShowCaptions(true); break;
        case 4: stage_->SetSingleLine(i % 12 == 4); break;
        default: stage_->SetMvMode(i % 2 == 0); break;
        }
    }
    stage_->Stop();
    EXPECT_EQ(stage_->State(), glyphstage::LYRIC_STOPPED);
    EXPECT_FALSE(sink_.CallsOverlapped());
    EXPECT_GT(sink_.Calls().size(), 20u);
}

}  // namespace
