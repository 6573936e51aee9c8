// A stage of its own for each test, drawing into a recording sink, driven frame by
// frame without the render thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "glyph_stage.h"
#include "recording_sink.h"
#include "script_fixture.h"

namespace glyphstage_test {

// Six lines with pauses between them; line 0 holds three words of widths one
// character each (ending at 1500, 2000 and 3000 ms).
inline const std::vector<LyricLine> kSixLines = {
    {1000, 3000, L"你我他", L"500,500,1000"}, {3200, 5000, L"AB CD", L"900,900"}, {6000, 8000, L"一二", L"1000,1000"},
    {9000, 11000, L"三四", L"1000,1000"},    {12000, 14000, L"五六", L"1000,1000"}, {15000, 17000, L"七八", L"1000,1000"},
};

class StageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InstallPictures(); }

    explicit StageTest(glyphstage::LayerSink* forward = nullptr) : sink_(forward) {}

    void SetUp() override {
        stage_ = std::make_unique<glyphstage::GlyphStage>(sink_);
        stage_->Initialize();
    }

    void Open(const std::vector<LyricLine>& lines, const wchar_t* title = L"歌名", const wchar_t* singer = L"歌手") {
        WriteFile(L"frame.ksc", ScriptBytes(lines));
        ASSERT_GT(stage_->Open(L"frame.ksc", title, singer), 0);
    }

    // Playback from song time 0, with the call record emptied.
    void Begin() {
        stage_->BeginPlayback();
        sink_.ClearCalls();
    }

    void Frame(int timeMs) { stage_->DrawFrame(timeMs); }

    // Columns of the last picture copied to a layer (-1 when none was).
    int LastColumns(int layer) const {
        const auto copies = sink_.Calls(LayerCall::kCopy, layer);
        return copies.empty() ? -1 : copies.back().columns;
    }
    int CharWidth() const { return stage_->Tables().charWidth; }

    RecordingSink sink_;
    std::unique_ptr<glyphstage::GlyphStage> stage_;
};

}  // namespace glyphstage_test
