// The entry point of a program built on the layer: the application object (a
// global CWinApp) takes over in AfxWinMain.
#include "afxwin.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
    // The wide command line without the program's own name.
    LPWSTR cmd = ::GetCommandLineW();
    bool quoted = false;
    while (*cmd && (quoted || (*cmd != L' ' && *cmd != L'\t'))) {
        if (*cmd == L'"') quoted = !quoted;
        ++cmd;
    }
    while (*cmd == L' ' || *cmd == L'\t') ++cmd;
    return AfxWinMain(hInstance, hPrevInstance, cmd, nCmdShow);
}
