// The trace log's lines, byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "clip_test_support.h"
#include "log_file.h"

namespace {

std::string Clock(const SYSTEMTIME& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
    return text;
}

// Binary mode keeps each CR LF as two bytes, so the tests can compare line ends. At most 4096
// bytes are read, and the resize cuts the buffer to what arrived.
std::string ReadLogBytes() {
    FILE* file = _wfopen(L"QelProjectOpen.log", L"rb");
    if (!file) return "(missing)";
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

class TraceLog : public ::testing::Test {
protected:
    // The name may stand for a file or, after the last test, for a directory. Each call removes
    // one kind and fails without effect on the other.
    void SetUp() override {
        DeleteFileW(L"QelProjectOpen.log");
        RemoveDirectoryW(L"QelProjectOpen.log");
    }
    void TearDown() override { SetUp(); }

    // Writes one line; returns the clock it must start with (the local time
    // of the call, which may have passed a second meanwhile).
    static std::string Write(const wchar_t* text) {
        SYSTEMTIME before;
        SYSTEMTIME after;
        GetLocalTime(&before);
        EXPECT_EQ(1, CLogFile::WriteLog(text));
        GetLocalTime(&after);
        const std::vector<std::string> lines = cliptest::TraceLogLines();
        const std::string clock = lines.empty() ? "" : lines.back().substr(0, 8);
        // When a call runs from 10:00:00 into 10:00:01, either clock is right. Any other stamp, or
        // no line at all, returns the earlier clock, so the caller's comparison fails.
        if (clock == Clock(after)) return clock;
        return Clock(before);
    }
};

TEST_F(TraceLog, FirstCallCreatesTheFileWithClockTextAndCrLfInTheAnsiCodePage) {
    // The expected bytes below hold only for code page 936: two bytes for each Chinese character
    // and "?" for the Thai letter.
    ASSERT_EQ(936u, GetACP()) << "the tests run with the Chinese code page";

    const std::string first = Write(L"open start_editor");
    // 打开 in GBK, and a Thai letter that GBK lacks.
    const std::string second = Write(L"\x6253\x5f00 \x0e01 end");

    EXPECT_EQ(first + ": open start_editor\r\n" + second + ": \xB4\xF2\xBF\xAA ? end\r\n", ReadLogBytes());
}

TEST_F(TraceLog, LaterCallsAppendToWhatTheFileHolds) {
    // Binary mode here too, or the C runtime would write the "\r\n" below as "\r\r\n".
    FILE* file = _wfopen(L"QelProjectOpen.log", L"wb");
    ASSERT_NE(nullptr, file);
    std::fputs("12:00:00: from an earlier run\r\n", file);
    std::fclose(file);

    const std::string clock = Write(L"open end");
    EXPECT_EQ("12:00:00: from an earlier run\r\n" + clock + ": open end\r\n", ReadLogBytes());
}

TEST_F(TraceLog, ALogThatCannotBeOpenedDropsTheLine) {
    // A directory under the log's name makes opening it as a file fail.
    ASSERT_TRUE(CreateDirectoryW(L"QelProjectOpen.log", nullptr));
    // The result is 1 even though the line is lost, so callers can't detect a dropped line by it.
    EXPECT_EQ(1, CLogFile::WriteLog(L"lost"));
    EXPECT_NE(0u, GetFileAttributesW(L"QelProjectOpen.log") & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
