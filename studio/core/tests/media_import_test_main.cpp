// The import tests run as the program does: the media player prepared once and
// ffmpeg.exe in the working directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "framedeck/DEruzir.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!CopyFileA("Z:" STUDIO_FFMPEG_EXE, "ffmpeg.exe", FALSE)) {
        std::fprintf(stderr, "cannot copy ffmpeg.exe beside the test\n");
        return 1;
    }
    if (vezevaruri::DEruzir::prepare_all() != 0) {
        std::fprintf(stderr, "prepare_all failed\n");
        return 1;
    }
    const int rc = RUN_ALL_TESTS();
    vezevaruri::DEruzir::clear_all();
    return rc;
}
