// The kit's fourteen exported functions. Built without AVX2 and FMA: each asks
// the processor check before it touches the kit, so on a processor without them
// every call is refused and no instruction of the kit's own code ever runs.
#include "facekit.h"
#include "kit_calls.h"
#include "processor_check.h"

namespace calls = facekit::calls;
using facekit::ProcessorReady;

extern "C" {

int fuSetup(const void* package, int size) { return ProcessorReady() ? calls::Setup(package, size) : 0; }
int fuLoadAnimModel(const void* package, int size) {
    return ProcessorReady() ? calls::LoadFaceModel(package, size) : 0;
}
int fuCreateItemFromPackage(const void* package, int size) {
    return ProcessorReady() ? calls::CreateItem(package, size) : 0;
}
int fuSetExpressionCalibration(int) { return 1; }
int fuItemSetParamd(int item, const char* name, double value) {
    return ProcessorReady() ? calls::SetNumber(item, name, value) : 0;
}
int fuItemSetParams(int item, const char* name, const char* value) {
    return ProcessorReady() ? calls::SetText(item, name, value) : 0;
}
void fuSetDefaultOrientation(int) {}
int fuSetMaxFaces(int n) { return ProcessorReady() ? calls::SetMaxFaces(n) : 0; }

int fuRenderItemsEx2(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
                     const int* items, int itemCount, int, const void*) {
    if (!ProcessorReady()) return -1;
    return calls::Render(outFormat, out, inFormat, in, width, height, frameId, items, itemCount);
}

int fuGetFaceInfo(int face, const char* name, float* buffer, int size) {
    return ProcessorReady() ? calls::FaceInfo(face, name, buffer, size) : 0;
}

void fuDestroyAllItems(void) {
    if (ProcessorReady()) calls::DestroyAllItems();
}
void fuOnDeviceLost(void) {
    if (ProcessorReady()) calls::DropTracking();
}
void fuOnCameraChange(void) {
    if (ProcessorReady()) calls::DropTracking();
}
int fuIsTracking(void) { return ProcessorReady() ? calls::Tracking() : 0; }

}  // extern "C"
