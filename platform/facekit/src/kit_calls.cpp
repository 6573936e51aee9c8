/*
 * Hands each call to the single Kit from TheKit(), so that all of them share the same items,
 * models and tracked faces. Nothing is checked or locked here: arguments are tested in the Kit's
 * own methods, and their results come back unchanged. Setup has to succeed before Render does more
 * than return -1.
 */
#include "kit_calls.h"

#include "kit.h"

namespace facekit::calls {

int Setup(const void* package, int size) { return TheKit().Setup(package, size); }
int LoadFaceModel(const void* package, int size) { return TheKit().LoadFaceModel(package, size); }
int CreateItem(const void* package, int size) { return TheKit().CreateItem(package, size); }
int SetNumber(int item, const char* name, double value) { return TheKit().SetNumber(item, name, value); }
int SetText(int item, const char* name, const char* value) { return TheKit().SetText(item, name, value); }
int SetMaxFaces(int n) { return TheKit().SetMaxFaces(n); }
int Render(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
           const int* items, int itemCount) {
    return TheKit().Render(outFormat, out, inFormat, in, width, height, frameId, items, itemCount);
}
int FaceInfo(int face, const char* name, float* buffer, int size) { return TheKit().FaceInfo(face, name, buffer, size); }
void DestroyAllItems() { TheKit().DestroyAllItems(); }
void DropTracking() { TheKit().DropTracking(); }
int Tracking() { return TheKit().Tracking(); }

}  // namespace facekit::calls
