// QelXmConvert: turns an MP3 file into the player's stored (".xm") song form
// and back.
//
//   QelXmConvert store <song.mp3> <song.xm>
//   QelXmConvert restore <song.xm> <song.mp3>
//
// Exit code 0 on success, 1 when the conversion failed (with a message), 2 for
// wrong arguments.
#include "stored_file.h"

#include <shellapi.h>
#include <stdio.h>
#include <string>
#include <windows.h>

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4 || (wcscmp(argv[1], L"store") != 0 && wcscmp(argv[1], L"restore") != 0)) {
        fprintf(stderr,
                "usage: QelXmConvert store <song.mp3> <song.xm>\n"
                "       QelXmConvert restore <song.xm> <song.mp3>\n");
        return 2;
    }
    std::string error;
    const bool store = wcscmp(argv[1], L"store") == 0;
    const bool ok = store ? storedform::StoreFile(argv[2], argv[3], &error)
                          : storedform::RestoreFile(argv[2], argv[3], &error);
    if (!ok) {
        fprintf(stderr, "QelXmConvert: %s: %s\n", store ? "store" : "restore", error.c_str());
        return 1;
    }
    LocalFree(argv);
    return 0;
}
