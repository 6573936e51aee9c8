// Where the store tab applies a material: the background and front-overlay clip
// players and the keying engine's background and front-overlay inputs.
#pragma once

#include <afx.h>

#include <vector>

class StoreMaterialTargets {
public:
    virtual ~StoreMaterialTargets() = default;
    virtual void PauseFrontOverlay();
    virtual void PauseBackground();
    // Stops the background clip player (before its file is deleted).
    virtual void StopBackground();
    // Clip players opened without audio, pixel-format code 1 (YUV 4:2:2); the
    // background probes the clip's size, the front overlay keeps its own.
    virtual void OpenBackground(const CString& path);
    virtual void OpenFrontOverlay(const CString& path);
    // cleanfrantbuf, then cleanfranttgb.
    virtual void ClearFrontOverlay();
    // copympegbuf: the picture as the background (YUV 4:2:2).
    virtual void SetBackgroundPicture(int width, int height, const BYTE* yuv422);
};

// The targets the store tab uses; null restores the studio's own.
StoreMaterialTargets& CurrentMaterialTargets();
void SetMaterialTargetsForTesting(StoreMaterialTargets* targets);

// The picture file as the engine's background takes it: its width padded up to a
// multiple of 8 with the picture stretched over the added columns, converted to
// YUV 4:2:2. False for a file GDI+ cannot decode and for pictures over 8192
// pixels a side.
bool LoadPictureAsYuv422(const CString& path, int* width, int* height, std::vector<BYTE>* yuv422);
