#include "script_fixture.h"

#include <windows.h>

#include <string>

// Compiled into the lyric renderer's own test programs only, not into the support
// library: other programs link that library and keep the working folder their
// runner gave them.
namespace glyphstage_test {

namespace {

// The tests write their scripts and the renderer's pictures into the working
// folder: make it one of the test program's own, beside it in the build tree,
// whichever folder the program was started in.
bool EnterWorkFolder() {
    wchar_t program[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    std::wstring folder(program, n);
    const size_t dot = folder.rfind(L'.');
    if (dot != std::wstring::npos && folder.find_first_of(L"\\/", dot) == std::wstring::npos) folder.resize(dot);
    folder += L".work";
    CreateDirectoryW(folder.c_str(), nullptr);
    return SetCurrentDirectoryW(folder.c_str()) != 0;
}

const bool g_inWorkFolder = EnterWorkFolder();

}  // namespace

bool InWorkFolder() { return g_inWorkFolder; }

}  // namespace glyphstage_test
