/*
 * Creates the songs the tests play, by relative name in the current directory except for the
 * dual-track second file on D:. WriteAll encodes the tone songs first, because the converter then
 * reads tone.mp3 to make its stored copy. The long song is assembled from raw MP3 frames instead
 * of being encoded. The first failure ends the work with false and a message in *error.
 */
#include "player_songs.h"

#include "ffmpeg_encoder.h"
#include "mp3_bytes.h"

#include <windows.h>

#include <fstream>

namespace songs {

const char kTone[] = "tone.mp3";
const char kToneStored[] = "tone.xm";
const char kLong[] = "long.mp3";
const char kStep[] = "step.mp3";
const char kMono[] = "mono.mp3";
const char kDual[] = "dual.mp3";
const wchar_t kDualSecond[] = L"D:\\audio\\r\\amdual.mp3";
const char kLong200[] = "long200.mp3";

namespace {
const char kMp3[] = "-c:a libmp3lame -b:a 128k";

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // The trailing backslash is kept, so a file name can be appended directly.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}
}  // namespace

// Blocks until the converter exits and returns its exit code, or -1 if it could not be started.
int RunConverter(const std::wstring& arguments) {
    const std::wstring program = ProgramFolder() + L"QelXmConvert.exe";
    // CreateProcessW may modify the command line, hence a writable string; the quotes keep a
    // program path with spaces in one piece.
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

bool WriteAll(std::string* error) {
    using testsongs::EncodeExpressionSong;
    using testsongs::EncodeToneSong;
    struct Song {
        const char* path;
        bool ok;
    } made[] = {
        {kTone, EncodeToneSong(kTone, 3.0, 44100, kMp3)},
        {kLong, EncodeToneSong(kLong, 20.0, 44100, kMp3)},
        {kStep, EncodeExpressionSong(kStep, "0.5*sin(2*PI*if(lt(t\\,5)\\,440\\,660)*t)|0.5*sin(2*PI*880*t)", "stereo",
                                     10.0, 44100, kMp3)},
        {kMono, EncodeToneSong(kMono, 3.0, 44100, kMp3, 440.0, 0.0, true)},
        {kDual, EncodeToneSong(kDual, 6.0, 44100, kMp3)},
    };
    // Every encode already ran while the array was initialised; this only reports the first that
    // failed.
    for (const Song& s : made) {
        if (!s.ok) {
            *error = std::string("cannot encode ") + s.path;
            return false;
        }
    }
    if (RunConverter(L"store tone.mp3 tone.xm") != 0) {
        *error = "QelXmConvert could not store tone.mp3";
        return false;
    }
    mp3bytes::FrameSpec frame;  // 128 kbit/s, 44.1 kHz: 417 bytes, 16,000 bytes a second
    // 7708 * 417 is 3,214,236 bytes. The stream is a temporary, so the file is closed when this
    // statement ends.
    std::ofstream(kLong200, std::ios::binary).write(
        reinterpret_cast<const char*>(mp3bytes::Frames(frame, 7708).data()), 7708 * 417);
    // The second file of the dual-track song lives on D:.
    CreateDirectoryW(L"D:\\audio", nullptr);
    CreateDirectoryW(L"D:\\audio\\r", nullptr);
    // Creating a folder that already exists fails too, so its presence decides, not the results
    // above.
    if (GetFileAttributesW(L"D:\\audio\\r") == INVALID_FILE_ATTRIBUTES) {
        *error = "drive D: is not mapped (the runner maps it to STUDIO_DRIVE_D)";
        return false;
    }
    // Tones of 330 and 550 Hz tell this file from the main one; FALSE lets the copy overwrite one
    // from an earlier run.
    if (!EncodeToneSong("dual_second.mp3", 6.0, 44100, kMp3, 330.0, 550.0) ||
        !CopyFileW(L"dual_second.mp3", kDualSecond, FALSE)) {
        *error = "cannot write the dual-track second file";
        return false;
    }
    return true;
}

}  // namespace songs
