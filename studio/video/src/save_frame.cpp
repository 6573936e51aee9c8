/*
 * Passes frames to the recording object in g_pCaptureMpeg, dropping them while none is set, and
 * builds snapshot file names from the local time, to the second.
 */
#include "video/save_frame.h"

#include <windows.h>

#include <cstring>
#include <ctime>

#include "ICaptureMpeg.h"

ICaptureMpeg* g_pCaptureMpeg = nullptr;

void SaveFrameCallback(unsigned char* frame) {
    ICaptureMpeg* recorder = g_pCaptureMpeg;
    if (frame == nullptr || recorder == nullptr) return;
    recorder->PutVideoFrame(frame, 3110400, nullptr, 4, 1280, 720, 0, true, true, 0, 0, 1, 3);
}

char* MakeSnapshotFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_s(&local, &now);
    char name[64] = {};
    std::strftime(name, sizeof(name), "D:\\Camera_%Y%m%d%H%M%S.bmp", &local);
    // The caller owns the returned array and has to release it with delete[].
    char* result = new char[std::strlen(name) + 1];
    std::strcpy(result, name);
    return result;
}
