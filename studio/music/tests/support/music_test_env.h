// What every music tab test needs around the tab: GDI+, the pictures the tab and
// the lyric renderer load from "res/" in the working folder, and message pumps.
#pragma once

#include <afx.h>

#include <functional>
#include <string>

namespace musictest {

// GDI+ started for the process (the program starts it before any window).
void StartGdiplus();
// The skin pictures and the lyric renderer's pictures copied into "res/".
void InstallPictures();

// Dispatches what is pending for about ms milliseconds.
void Pump(DWORD ms);
// Dispatches messages one at a time until done() holds, checked after each
// message, so a caller sees every state the messages pass through; false when
// the time ran out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);

// The folder of the test program, with a final backslash.
std::wstring ProgramFolder();
// A file's bytes ("" when it cannot be read) and whether it exists.
std::string ReadBytes(const CString& path);
void WriteBytes(const CString& path, const std::string& bytes);
bool FileExists(const CString& path);
// The trace log "QelProjectOpen.log" of the working folder.
std::string TraceLog();

}  // namespace musictest

#include <gtest/gtest.h>

namespace musictest {

// Once per test program: GDI+, the pictures, the test songs.
class MusicEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

}  // namespace musictest
