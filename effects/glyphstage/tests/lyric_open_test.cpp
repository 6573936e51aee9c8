// Opening lyric scripts on a stage: the choice of reader by the path, scrambled
// ".hrt" files, the result, and the middle word duration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glyph_stage.h"
#include "recording_sink.h"
#include "scrambled_script.h"
#include "script_fixture.h"

using glyphstage::GlyphStage;
using namespace glyphstage_test;

namespace {

const std::vector<LyricLine> kSong = {
    {1000, 3000, L"你好世界", L"500,500,500,500"},
    {3200, 5000, L"AB CD", L"900,900"},
    {5200, 7000, L"(女):再见", L"600,600"},
};

class LyricOpen : public testing::Test {
protected:
    void SetUp() override { stage_ = std::make_unique<GlyphStage>(sink_); }

    RecordingSink sink_;
    std::unique_ptr<GlyphStage> stage_;
};

TEST_F(LyricOpen, ScrambledScriptReadsLikeThePlainOne) {
    const std::string script = ScriptBytes(kSong);
    WriteFile(L"song.ksc", script);
    WriteFile(L"song.hrt", Scramble(script, 0xA7));

    ASSERT_EQ(stage_->Open(L"song.ksc", L"歌名", L"歌手"), 7000);
    const auto plain = std::make_unique<glyphstage::LyricTables>(stage_->Tables());
    ASSERT_EQ(stage_->Open(L"song.hrt", L"歌名", L"歌手"), 7000);
    const glyphstage::LyricTables& scrambled = stage_->Tables();

    EXPECT_EQ(stage_->TotalLines(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scrambled.Text(i), plain->Text(i));
        EXPECT_EQ(scrambled.Start(i), plain->Start(i));
        EXPECT_EQ(scrambled.Words(i), plain->Words(i));
        for (int w = 0; w < scrambled.Words(i); ++w) EXPECT_EQ(scrambled.WordEnd(i, w), plain->WordEnd(i, w));
    }
    EXPECT_EQ(std::wstring(scrambled.Text(2).GetString()), L"女:再见");
    EXPECT_EQ(std::wstring(scrambled.title.GetString()), L"歌名");
    EXPECT_EQ(std::wstring(scrambled.singer.GetString()), L"歌手");
    // The unscrambled copy is gone; a plain script given directly stays.
    EXPECT_FALSE(FileExists(glyphstage::UnscrambledScriptPath().GetString()));
    EXPECT_TRUE(FileExists(L"song.ksc"));
}

// A stated length beyond the end of the file: the payload ends with the file
// (no run of repeated bytes up to the stated length).
TEST_F(LyricOpen, ShortScrambledFileEndsAtItsEnd) {
    const std::string script = ScriptBytes(kSong);
    WriteFile(L"short.hrt", Scramble(script, 0x3C, 5000000));
    ASSERT_TRUE(glyphstage::UnscrambleScript(L"short.hrt", L"short.out"));
    EXPECT_EQ(ReadFile(L"short.out"), script);

    EXPECT_EQ(stage_->Open(L"short.hrt", L"", L""), 7000);
    EXPECT_EQ(stage_->TotalLines(), 3);

    // Payload bytes after the stated length are not part of the script.
    WriteFile(L"tail.hrt", Scramble(script + "karaoke.add('00:09.000', '00:10.000', 'x', '1');\r\n", 0x11,
                                    static_cast<long>(script.size())));
    EXPECT_EQ(stage_->Open(L"tail.hrt", L"", L""), 7000);
}

TEST_F(LyricOpen, FailuresReturnZero) {
    WriteFile(L"song.ksc", ScriptBytes(kSong));
    ASSERT_EQ(stage_->Open(L"song.ksc", L"t", L"s"), 7000);

    // Neither ".hrt" nor ".ksc": nothing is touched.
    EXPECT_EQ(stage_->Open(L"song.txt", L"", L""), 0);
    EXPECT_EQ(stage_->TotalLines(), 3);
    EXPECT_EQ(stage_->Tables().Start(0), 1000);

    // Unreadable: the times are gone, the texts stay.
    EXPECT_EQ(stage_->Open(L"missing.ksc", L"", L""), 0);
    EXPECT_EQ(stage_->TotalLines(), 3);
    EXPECT_EQ(stage_->Tables().Start(0), 0);

    // A scrambled file too short for its header, and a missing one while an old
    // unscrambled copy lies in the temporary folder.
    WriteFile(L"tiny.hrt", "\x01\x02\x03");
    EXPECT_EQ(stage_->Open(L"tiny.hrt", L"", L""), 0);
    WriteFile(glyphstage::UnscrambledScriptPath().GetString(), ScriptBytes(kSong));
    EXPECT_EQ(stage_->Open(L"missing.hrt", L"", L""), 0);

    // A script without lyric lines.
    WriteFile(L"empty.ksc", "karaoke.rows := 2;\r\n");
    EXPECT_EQ(stage_->Open(L"empty.ksc", L"", L""), 0);
    EXPECT_EQ(stage_->TotalLines(), 0);
}

// 21 bubble passes sort the first 22 durations; the middle entry is taken from
// the whole list.
TEST_F(LyricOpen, MidWordTimeSortsTheFirst22) {
    auto openDurations = [&](const std::vector<int>& durations) {
        std::vector<LyricLine> lines;  // ten words a line
        for (size_t i = 0; i < durations.size(); ++i) {
            if (i % 10 == 0) lines.push_back({static_cast<int>(i) * 10000, static_cast<int>(i) * 10000 + 9000, L"词", L""});
            lines.back().durations += (i % 10 ? L"," : L"") + std::to_wstring(durations[i]);
        }
        WriteFile(L"mid.ksc", ScriptBytes(lines));
        stage_->Open(L"mid.ksc", L"", L"");
    };
    std::vector<int> d;
    for (int i = 21; i >= 1; --i) d.push_back(i * 10);
    openDurations(d);
    EXPECT_EQ(stage_->MidWordTime(), 0);

    d.insert(d.begin(), 220);  // 220, 210, ..., 10
    openDurations(d);
    EXPECT_EQ(stage_->MidWordTime(), 120);

    d.resize(22);
    for (int i = 0; i < 8; ++i) d.push_back(1000 + i);  // 30 durations: index 15 lies in the sorted part
    openDurations(d);
    EXPECT_EQ(stage_->MidWordTime(), 160);
    EXPECT_EQ(stage_->Tables().allWordDurations[0], 10);

    for (int i = 0; i < 20; ++i) d.push_back(5000 - i);  // 50 durations: index 25 does not
    openDurations(d);
    EXPECT_EQ(stage_->MidWordTime(), 1003);
}

}  // namespace
