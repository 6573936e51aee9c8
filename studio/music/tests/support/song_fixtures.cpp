/*
 * Makes one tone song per test program and hands out copies of it under any song code. MakeSongs
 * encodes the MP3, has the converter store it and keeps both files' bytes in memory; PutSong later
 * writes those bytes to the folders on drive D:, and RemoveSong deletes them. MakeSongs must
 * therefore have succeeded before PutSong, which would otherwise write an empty song.
 */
#include "song_fixtures.h"

#include <vector>

#include "ffmpeg_encoder.h"
#include "music_test_env.h"
#include "script_fixture.h"

namespace musictest {
namespace {

std::string g_mp3, g_xm;

// Waits for the converter to end and returns its exit code, or -1 if it could not be started.
int RunConverter(const std::wstring& arguments) {
    const std::wstring program = ProgramFolder() + L"QelXmConvert.exe";
    // CreateProcessW may write into its command line, so it gets this modifiable string. The
    // quotes keep a program path with spaces in one piece.
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process))
        return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read doesn't pass for success.
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return (int)code;
}

}  // namespace

bool MakeSongs(std::string* error) {
    // The stored bytes are the last thing read, so having them means the work is done.
    if (!g_xm.empty()) return true;
    if (!testsongs::EncodeToneSong("tone.mp3", 3.0, 44100, "-c:a libmp3lame -b:a 128k")) {
        *error = "ffmpeg could not encode tone.mp3";
        return false;
    }
    if (RunConverter(L"store tone.mp3 tone.xm") != 0) {
        *error = "QelXmConvert could not store tone.mp3";
        return false;
    }
    g_mp3 = ReadBytes(L"tone.mp3");
    g_xm = ReadBytes(L"tone.xm");
    ::CreateDirectoryW(L"D:\\audio", nullptr);
    // Checks the folder and not the result of creating it, because creating also fails when the
    // folder is already there.
    if (!FileExists(L"D:\\audio")) {
        *error = "drive D: is not mapped (the runner maps it to STUDIO_DRIVE_D)";
        return false;
    }
    return !g_mp3.empty() && !g_xm.empty();
}

const std::string& ToneMp3() { return g_mp3; }
const std::string& ToneXm() { return g_xm; }

std::string ToneLyric() {
    using glyphstage_test::LyricLine;
    // The durations add up to each line's span: 4 x 350 = 1400 for 0 to 1400, and 500 + 500 + 400
    // = 1400 for 1500 to 2900. Both lines end within the 3 second song.
    const std::vector<LyricLine> lines = {{0, 1400, L"月亮代表", L"350,350,350,350"},
                                          {1500, 2900, L"我的心", L"500,500,400"}};
    return glyphstage_test::Scramble(glyphstage_test::ScriptBytes(lines), 0x5D);
}

CString SongPath(const wchar_t* code) { return CString(L"D:/audio/C/") + code + L".xm"; }
CString LyricPath(const wchar_t* code) { return CString(L"D:/audio/KSC/") + code + L".hrt"; }

// The folders are made from the top down, as each call creates one level only. Without withLyric,
// a lyric file already there stays.
void PutSong(const wchar_t* code, bool withLyric) {
    ::CreateDirectoryW(L"D:\\audio", nullptr);
    ::CreateDirectoryW(L"D:\\audio\\C", nullptr);
    ::CreateDirectoryW(L"D:\\audio\\KSC", nullptr);
    WriteBytes(SongPath(code), ToneXm());
    if (withLyric) WriteBytes(LyricPath(code), ToneLyric());
}

void RemoveSong(const wchar_t* code) {
    // Deleting a missing file just fails, so a song without a lyric or ".part" file needs no
    // special case.
    for (const CString& path : {SongPath(code), LyricPath(code)}) {
        ::DeleteFileW(path.GetString());
        ::DeleteFileW((path + L".part").GetString());
    }
}

}  // namespace musictest
