// The kit's operations as plain functions, for the exported functions: those are
// built without AVX2 and FMA and must not see the kit's classes (whose inline
// code would be built for either), so they reach the kit only through these.
// Each builds the kit on first use: call them only once ProcessorReady() holds.
#pragma once

namespace facekit::calls {

int Setup(const void* package, int size);
int LoadFaceModel(const void* package, int size);
int CreateItem(const void* package, int size);
int SetNumber(int item, const char* name, double value);
int SetText(int item, const char* name, const char* value);
int SetMaxFaces(int n);
int Render(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
           const int* items, int itemCount);
int FaceInfo(int face, const char* name, float* buffer, int size);
void DestroyAllItems();
void DropTracking();
int Tracking();

}  // namespace facekit::calls
