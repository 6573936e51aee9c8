// The kit's fourteen exported functions.
#include "facekit.h"
#include "kit.h"

using facekit::TheKit;

extern "C" {

int fuSetup(const void* package, int size) { return TheKit().Setup(package, size); }
int fuLoadAnimModel(const void* package, int size) { return TheKit().LoadFaceModel(package, size); }
int fuCreateItemFromPackage(const void* package, int size) { return TheKit().CreateItem(package, size); }
int fuSetExpressionCalibration(int) { return 1; }
int fuItemSetParamd(int item, const char* name, double value) { return TheKit().SetNumber(item, name, value); }
int fuItemSetParams(int item, const char* name, const char* value) { return TheKit().SetText(item, name, value); }
void fuSetDefaultOrientation(int) {}
int fuSetMaxFaces(int n) { return TheKit().SetMaxFaces(n); }

int fuRenderItemsEx2(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
                     const int* items, int itemCount, int, const void*) {
    return TheKit().Render(outFormat, out, inFormat, in, width, height, frameId, items, itemCount);
}

int fuGetFaceInfo(int face, const char* name, float* buffer, int size) {
    return TheKit().FaceInfo(face, name, buffer, size);
}

void fuDestroyAllItems(void) { TheKit().DestroyAllItems(); }
void fuOnDeviceLost(void) { TheKit().DropTracking(); }
void fuOnCameraChange(void) { TheKit().DropTracking(); }
int fuIsTracking(void) { return TheKit().Tracking(); }

}  // extern "C"
