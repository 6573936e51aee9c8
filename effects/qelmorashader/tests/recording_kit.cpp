// A stand-in face-tracking kit for the adapter's tests: every call is written to
// standard output as one line ("kit: ..."), so a test sees exactly what the
// adapter handed over. Its answers are set through the environment:
//   RECORDING_KIT_SETUP        fuSetup's result (default 1)
//   RECORDING_KIT_REFUSE_SIZE  packages of this size are refused (item 0)
//   RECORDING_KIT_FACE         1: fuGetFaceInfo reports face 0 with the points
//                              below; 0 (default): no face
// Built twice: complete, and without fuIsTracking (RECORDING_KIT_PARTIAL).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FACEKIT_BUILD
#include "facekit.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

void Line(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("kit: %s\n", text);
    std::fflush(stdout);
}

// "fill=N" when every byte is N, else the first bytes in hex.
void Describe(const void* data, int size, char* out, size_t outSize) {
    const auto* p = static_cast<const unsigned char*>(data);
    bool same = size > 0;
    for (int i = 1; i < size && same; ++i) same = p[i] == p[0];
    if (same) {
        std::snprintf(out, outSize, "fill=%d", p[0]);
    } else {
        std::snprintf(out, outSize, "first=%02x%02x%02x%02x", size > 0 ? p[0] : 0, size > 1 ? p[1] : 0,
                      size > 2 ? p[2] : 0, size > 3 ? p[3] : 0);
    }
}

int g_nextItem = 100;

}  // namespace

extern "C" {

int fuSetup(const void* package, int size) {
    char d[64];
    Describe(package, size, d, sizeof d);
    Line("fuSetup size=%d %s", size, d);
    return EnvInt("RECORDING_KIT_SETUP", 1);
}

int fuLoadAnimModel(const void* package, int size) {
    char d[64];
    Describe(package, size, d, sizeof d);
    Line("fuLoadAnimModel size=%d %s", size, d);
    return 1;
}

int fuCreateItemFromPackage(const void* package, int size) {
    char d[64];
    Describe(package, size, d, sizeof d);
    const int item = size == EnvInt("RECORDING_KIT_REFUSE_SIZE", -1) ? 0 : ++g_nextItem;
    Line("fuCreateItemFromPackage size=%d %s -> %d", size, d, item);
    return item;
}

int fuSetExpressionCalibration(int on) {
    Line("fuSetExpressionCalibration %d", on);
    return 1;
}

int fuItemSetParamd(int item, const char* name, double value) {
    Line("fuItemSetParamd %d %s %g", item, name, value);
    return 1;
}

int fuItemSetParams(int item, const char* name, const char* value) {
    Line("fuItemSetParams %d %s %s", item, name, value);
    return 1;
}

void fuSetDefaultOrientation(int rotation) { Line("fuSetDefaultOrientation %d", rotation); }

int fuSetMaxFaces(int n) {
    Line("fuSetMaxFaces %d", n);
    return 4;
}

int fuRenderItemsEx2(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
                     const int* items, int itemCount, int flags, const void* masks) {
    char list[128] = "";
    for (int i = 0; i < itemCount; ++i) {
        std::snprintf(list + std::strlen(list), sizeof list - std::strlen(list), "%s%d", i ? "," : "", items[i]);
    }
    Line("fuRenderItemsEx2 out=%d in=%d same=%d %dx%d frame=%d items=[%s] flags=0x%X masks=%s", outFormat, inFormat,
         out == in ? 1 : 0, width, height, frameId, list, flags, masks ? "set" : "null");
    // Marks the frame, so that the test sees the render reached it in place.
    static_cast<unsigned char*>(out)[3] = 0x5A;
    return 1;
}

int fuGetFaceInfo(int face, const char* name, float* buffer, int size) {
    Line("fuGetFaceInfo %d %s %d", face, name, size);
    if (EnvInt("RECORDING_KIT_FACE", 0) == 0 || size < 150) return 0;
    // Points in the middle, on every edge and corner, and outside the frame.
    const float points[][2] = {{960, 540}, {0, 0}, {1919, 1079}, {0, 600}, {1919, 300}, {700, 0}, {800, 1079},
                               {-1, 500}, {1920, 500}, {-50, -50}, {3000, 2000}, {100.7f, 200.2f}};
    const int known = int(sizeof points / sizeof points[0]);
    for (int i = 0; i < 75; ++i) {
        buffer[2 * i] = points[i < known ? i : 0][0];
        buffer[2 * i + 1] = points[i < known ? i : 0][1];
    }
    return 150;
}

void fuDestroyAllItems(void) { Line("fuDestroyAllItems"); }
void fuOnDeviceLost(void) { Line("fuOnDeviceLost"); }
void fuOnCameraChange(void) { Line("fuOnCameraChange"); }

#ifndef RECORDING_KIT_PARTIAL
int fuIsTracking(void) {
    Line("fuIsTracking");
    return 0;
}
#endif

}  // extern "C"
