// The script reader: which lines a ".ksc" script yields and the timing tables it
// fills, from GBK bytes written by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script_fixture.h"
#include "script_line.h"
#include "script_reader.h"
#include "word_widths.h"

using glyphstage::LyricTables;
using glyphstage::ScriptReader;
using glyphstage_test::KaraokeAdd;
using glyphstage_test::LyricLine;
using glyphstage_test::ScriptBytes;
using glyphstage_test::WriteFile;

namespace {

constexpr int kCharWidth = 40;  // a full-width character; narrow ones are 20

// One line the tables must hold after reading. Word ends are not listed, because the test derives
// them from startMs and the durations.
struct ExpectedLine {
    int startMs;
    int endMs;
    std::wstring text;
    std::vector<int> durations;
    std::vector<int> halfWidths;  // word widths in half characters
};

// A script given as raw statements and the lines it must yield. The name also becomes the test's
// name, so it has to stay unique after its punctuation is replaced.
struct ReaderCase {
    const char* name;
    std::vector<std::wstring> statements;
    std::vector<ExpectedLine> lines;
};

// Builds a well-formed statement; cases about malformed times or odd spelling write the statement
// out by hand.
std::wstring Add(int start, int end, const std::wstring& text, const std::wstring& durations) {
    return KaraokeAdd({start, end, text, durations});
}

// Some expected values come from rules that other cases pin down. In the fixed-column case the
// second line starts at 62445, which is the first line's 62345 plus the minimum distance of 100
// ms. That distance also moves a first line from 0 to 100 and a second from 150 to 200. In the
// new-pair case the pause is 9001 - 2000 = 7001 ms, so an empty line from 2100 to 2300 (100 and
// 300 ms after the previous end) takes index 1, and the sung line lands on the even index 2.
const ReaderCase kCases[] = {
    {"keyword in any case",
     {L"KARAOKE.ADD('00:01.000', '00:02.000', 'AB', '500');", L"Karaoke.Add('00:03.000', '00:04.000', 'CD', '600');"},
     {{1000, 2000, L"AB", {500}, {2}}, {3000, 4000, L"CD", {600}, {2}}}},
    {"other statements are ignored",
     {L"karaoke.rows := 2;", L"// karaoke.add('00:01.000', '00:02.000', 'x', '1');", L"karaoke.clear();", L""},
     {}},
    {"a dash anywhere drops the line",
     {Add(1000, 2000, L"well-known", L"500"), L"karaoke.add('00:01.000', '00:02.000', 'ab', '-500');",
      L"karaoke.add('-0:01.000', '00:02.000', 'ab', '500');", Add(3000, 4000, L"你好", L"500,500")},
     {{3000, 4000, L"你好", {500, 500}, {2, 2}}}},
    {"a line without text is ignored", {Add(1000, 2000, L"", L"500")}, {}},
    {"brackets are dropped", {Add(1000, 2000, L"[你]好", L"500,500")}, {{1000, 2000, L"你好", {500, 500}, {2, 2}}}},
    {"times are read at fixed columns",
     {L"karaoke.add('01:02.345', '10:00.000', 'a', '1');", L"karaoke.add('1:2.3', '', 'b', '2');"},
     {{62345, 600000, L"a", {1}, {1}}, {62445, 0, L"b", {2}, {1}}}},
    {"a pause of 7001 ms before an odd line starts a new pair",
     {Add(1000, 2000, L"一", L"1000"), Add(9001, 10000, L"二", L"999")},
     {{1000, 2000, L"一", {1000}, {2}}, {2100, 2300, L"", {}, {}}, {9001, 10000, L"二", {999}, {2}}}},
    {"a pause of 7000 ms does not",
     {Add(1000, 2000, L"一", L"1000"), Add(9000, 10000, L"二", L"1000")},
     {{1000, 2000, L"一", {1000}, {2}}, {9000, 10000, L"二", {1000}, {2}}}},
    {"a long pause before an even line inserts nothing",
     {Add(1000, 2000, L"一", L"1000"), Add(2500, 3000, L"二", L"500"), Add(20000, 21000, L"三", L"1000")},
     {{1000, 2000, L"一", {1000}, {2}}, {2500, 3000, L"二", {500}, {2}}, {20000, 21000, L"三", {1000}, {2}}}},
    {"lines start at least 100 ms after the line before",
     {Add(0, 500, L"一", L"500"), Add(150, 800, L"二", L"300"), Add(300, 900, L"三", L"100")},
     {{100, 500, L"一", {500}, {2}}, {200, 800, L"二", {300}, {2}}, {300, 900, L"三", {100}, {2}}}},
    {"a colon puts a silent word first and drops parentheses",
     {Add(1000, 2000, L"我:你们", L"300,400"), Add(3000, 4000, L"(男):你好", L"300,400")},
     {{1000, 2000, L"我:你们", {0, 300, 400}, {2, 2, 2}}, {3000, 4000, L"男:你好", {0, 300, 400}, {2, 2, 2}}}},
    {"an empty duration list is one word of 0 ms", {Add(1000, 2000, L"你", L"")}, {{1000, 2000, L"你", {0}, {2}}}},
    {"narrow runs end at a space, each wide character is a word",
     {Add(1000, 2000, L"AB CD", L"500,500"), Add(3000, 4000, L"你我他", L"1,2,3"), Add(5000, 6000, L"我 爱", L"1,2"),
      Add(7000, 8000, L"a我", L"1")},
     {{1000, 2000, L"AB CD", {500, 500}, {3, 2}},
      {3000, 4000, L"你我他", {1, 2, 3}, {2, 2, 2}},
      {5000, 6000, L"我 爱", {1, 2}, {3, 2}},
      {7000, 8000, L"a我", {1}, {2}}}},
};

class ScriptReaderCases : public testing::TestWithParam<ReaderCase> {};

// Sends each case through a real file and compares every table the reader fills, both per line and
// as a whole.
TEST_P(ScriptReaderCases, FillsTheTables) {
    const ReaderCase& c = GetParam();
    WriteFile(L"case.ksc", ScriptBytes(c.statements));
    auto tables = std::make_unique<LyricTables>();
    // Read measures word widths in pixels, so the character width has to be set before it.
    tables->charWidth = kCharWidth;
    ASSERT_TRUE(ScriptReader(*tables).Read(L"case.ksc"));

    // Fatal checks, because the loop below indexes the tables by the expected line count.
    ASSERT_EQ(tables->lineCount, static_cast<int>(c.lines.size()));
    ASSERT_EQ(tables->lineText.size(), c.lines.size());
    std::vector<int> all;
    for (size_t i = 0; i < c.lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        const ExpectedLine& e = c.lines[i];
        EXPECT_EQ(tables->lineStartMs[i], e.startMs);
        EXPECT_EQ(tables->lineEndMs[i], e.endMs);
        EXPECT_EQ(std::wstring(tables->lineText[i].GetString()), e.text);
        // Fatal as well, since the word loop relies on this count.
        ASSERT_EQ(tables->wordCount[i], static_cast<int>(e.durations.size()));
        // A word ends at the line start plus all durations up to and including its own: start 1000
        // with 0, 300 and 400 gives 1000, 1300 and 1700.
        int end = e.startMs;
        for (size_t w = 0; w < e.durations.size(); ++w) {
            end += e.durations[w];
            EXPECT_EQ(tables->wordDurationMs[i][w], e.durations[w]);
            EXPECT_EQ(tables->wordEndMs[i][w], end) << "word " << w;
            all.push_back(e.durations[w]);
        }
        // Runs over all the columns, not just the expected words, so a stray width behind the last
        // word fails too. Three half characters make 3 * 40 / 2 = 60 pixels.
        for (size_t w = 0; w < LyricTables::kMaxWords; ++w) {
            const int expected = w < e.halfWidths.size() ? e.halfWidths[w] * kCharWidth / 2 : 0;
            EXPECT_EQ(tables->wordWidth[i][w], expected) << "width of word " << w;
        }
    }
    // The flat list must hold the durations of all lines in script order; an inserted empty line
    // adds none.
    EXPECT_EQ(tables->allWordDurations, all);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptReaderCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameterised test name, so spaces and other signs become
                             // underscores. The cast is needed because isalnum is undefined for
                             // negative char values.
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The tables are 200 lines by 30 words: a longer script, more durations, or a line
// of more than 30 wide characters stops at their bounds.
TEST(ScriptReader, StopsAtTheTableBounds) {
    // Every limit is exceeded at once: 40 wide characters and 60 durations against 30 words, and
    // 250 lines against 200.
    std::wstring text(40, L'字');
    std::wstring durations;
    for (int w = 0; w < 60; ++w) durations += (w > 0 ? L"," : L"") + std::to_wstring(10 + w);
    std::vector<LyricLine> lines;
    // Lines last 1000 ms with pauses of 1000 ms, too short for an inserted empty line and far
    // enough apart to keep their starts, so table index and script index agree.
    for (int i = 0; i < 250; ++i) lines.push_back({1000 + i * 2000, 2000 + i * 2000, text, durations});
    WriteFile(L"long.ksc", ScriptBytes(lines));

    // The marker array lies behind the tables in the same object, so a write running past their
    // end changes it. An overrun from one table into another inside LyricTables would not show
    // here.
    struct Guarded {
        LyricTables tables;
        int after[256];
    };
    auto g = std::make_unique<Guarded>();
    for (int& v : g->after) v = 0x5A5A5A5A;
    g->tables.charWidth = kCharWidth;
    ASSERT_TRUE(ScriptReader(g->tables).Read(L"long.ksc"));

    EXPECT_EQ(g->tables.lineCount, LyricTables::kMaxLines);
    EXPECT_EQ(g->tables.lineText.size(), static_cast<size_t>(LyricTables::kMaxLines));
    // The flat duration list is bounded too: 200 * 30 = 6000 entries.
    EXPECT_EQ(g->tables.allWordDurations.size(), static_cast<size_t>(LyricTables::kMaxLines * LyricTables::kMaxWords));
    const int last = LyricTables::kMaxLines - 1;
    EXPECT_EQ(g->tables.lineStartMs[last], 1000 + last * 2000);
    EXPECT_EQ(g->tables.wordCount[last], LyricTables::kMaxWords);
    // Durations count up from 10, so the last one kept, word 29, is 39.
    EXPECT_EQ(g->tables.wordDurationMs[last][LyricTables::kMaxWords - 1], 10 + LyricTables::kMaxWords - 1);
    EXPECT_EQ(g->tables.wordWidth[last][LyricTables::kMaxWords - 1], kCharWidth);
    for (int v : g->after) ASSERT_EQ(v, 0x5A5A5A5A);
}

TEST(ScriptReader, UnreadableFileKeepsTextsAndZeroesTimes) {
    WriteFile(L"one.ksc", ScriptBytes(std::vector<LyricLine>{{1000, 2000, L"你", L"1000"}}));
    auto tables = std::make_unique<LyricTables>();
    ASSERT_TRUE(ScriptReader(*tables).Read(L"one.ksc"));
    // Reads into the tables already filled above: the failed read must clear times and word counts
    // but leave line count and text alone.
    EXPECT_FALSE(ScriptReader(*tables).Read(L"missing.ksc"));
    EXPECT_EQ(tables->lineCount, 1);
    EXPECT_EQ(tables->lineText.size(), 1u);
    EXPECT_EQ(tables->lineStartMs[0], 0);
    EXPECT_EQ(tables->wordCount[0], 0);
}

// The title caption shows again after the longest pause between lines 4 and
// lineCount - 4; the pause before the kept candidate has to be beaten.
TEST(ScriptReader, FindsTheLongestPause) {
    // Feeds lines straight to Accept, without a file. Each line lasts 1000 ms and the next starts
    // 1500 ms after it, so ordinary pauses are 500 ms and the chosen one is 5500 ms.
    auto script = [](int longPauseBefore, int lines) {
        auto tables = std::make_unique<LyricTables>();
        int t = 1000;
        for (int i = 0; i < lines; ++i) {
            if (i == longPauseBefore) t += 5000;
            glyphstage::ScriptLine line{t, t + 1000, L"词", {1000}};
            t += 1500;
            ScriptReader(*tables).Accept(line);
        }
        return tables;
    };
    auto t = script(6, 10);
    EXPECT_EQ(t->longestGapLine, 3);
    glyphstage::FindLongestGap(*t);
    EXPECT_EQ(t->longestGapLine, 6);

    auto outside = script(7, 10);  // past lineCount - 4
    glyphstage::FindLongestGap(*outside);
    EXPECT_EQ(outside->longestGapLine, 3);

    // With seven lines lineCount - 4 is 3, which leaves no line to search. The preset 5 shows that
    // the old value is kept and not reset to 3.
    auto shortScript = script(4, 7);
    shortScript->longestGapLine = 5;
    glyphstage::FindLongestGap(*shortScript);
    EXPECT_EQ(shortScript->longestGapLine, 5);
}

// Parsing never fails: text without leading digits counts as 0. The time is 2 * 60000 + 3 * 1000 +
// 4 = 123004. In the list, "4x0" stops at 4 and the empty entry becomes 0, so later durations keep
// their word index. The twelve-digit number comes back as 99999999, which fits an int.
TEST(ScriptLine, ParsesNumbersAsTheirLeadingDigits) {
    EXPECT_EQ(glyphstage::ParseScriptTime(L"02:03.004"), 123004);
    EXPECT_EQ(glyphstage::ParseScriptTime(L"ab:cd.efg"), 0);
    EXPECT_EQ(glyphstage::ParseDurations(L"300,4x0,,7"), (std::vector<int>{300, 4, 0, 7}));
    EXPECT_EQ(glyphstage::ParseDurations(L""), std::vector<int>{0});
    EXPECT_EQ(glyphstage::LeadingNumber(L"123456789012"), 99999999);
}

}  // namespace
