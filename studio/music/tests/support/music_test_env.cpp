/*
 * Prepares the process and the working folder for the tab tests and gives them message pumps and
 * small file helpers. MusicEnvironment::SetUp ties the preparation together: GDI+, then the
 * pictures, then the songs. File names without a folder, such as "res" and the trace log, depend
 * on the current folder, so a test must not change it. The pumps dispatch messages on the calling
 * thread, which has to be the one that owns the windows.
 */
#include "music_test_env.h"

#include "test_windows.h"

#include <objidl.h>
#include <gdiplus.h>

#include <stdlib.h>

namespace musictest {

void StartGdiplus() {
    // Doubles as the "already started" mark: it is zero until GDI+ fills it in, so further calls
    // do nothing.
    static ULONG_PTR token = 0;
    if (token != 0) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
}

void InstallPictures() {
    const char* source = getenv("STUDIO_TEST_SOURCE_DIR");
    if (source == nullptr) return;
    std::wstring root = L"Z:";
    for (const char* p = source; *p != '\0'; ++p) root += *p == '/' ? L'\\' : (wchar_t)*p;
    ::CreateDirectoryW(L"res", nullptr);
    // The copies overwrite what is there, so for a name found in both folders the second folder's
    // picture stays.
    for (const wchar_t* folder : {L"\\skin\\res\\", L"\\effects\\glyphstage\\res\\"}) {
        const std::wstring from = root + folder;
        WIN32_FIND_DATAW found;
        HANDLE find = ::FindFirstFileW((from + L"*.png").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            ::CopyFileW((from + found.cFileName).c_str(), (std::wstring(L"res\\") + found.cFileName).c_str(), FALSE);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
}

void Pump(DWORD ms) {
    // The condition never holds, so the wait ends by time alone.
    PumpMessagesUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps to zero. done() is asked
        // before the clock, so a condition that already holds succeeds even with a timeout of 0.
        if (::GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        } else {
            ::Sleep(2);
        }
    }
    return true;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // "Z:\t\a.exe" gives "Z:\t\". Without a separator, npos + 1 wraps to 0 and the result is
    // empty.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::string ReadBytes(const CString& path) {
    std::string bytes;
    // The share flags let the file be read while another handle has it open for writing, as a log
    // may be.
    HANDLE file = ::CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char chunk[65536];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    ::CloseHandle(file);
    return bytes;
}

void WriteBytes(const CString& path, const std::string& bytes) {
    HANDLE file = ::CreateFileW(path.GetString(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(file);
}

// Holds for folders too; MakeSongs uses it to check "D:\audio".
bool FileExists(const CString& path) { return ::GetFileAttributesW(path.GetString()) != INVALID_FILE_ATTRIBUTES; }

std::string TraceLog() { return ReadBytes(L"QelProjectOpen.log"); }

}  // namespace musictest

#include "song_fixtures.h"

namespace musictest {

void MusicEnvironment::SetUp() {
    StartGdiplus();
    InstallPictures();
    std::string error;
    // A fatal failure here makes GoogleTest skip the program's tests, so none runs without its
    // songs.
    ASSERT_TRUE(MakeSongs(&error)) << error;
}

}  // namespace musictest
