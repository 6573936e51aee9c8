// The background materials of the backgrounds page and what applying, showing
// and deleting one does to the clip players and the keying engine (through the
// store's material targets, which the store page applies its materials with).
#pragma once

#include <afx.h>

#include <vector>

// One material the page lists.
struct BackgroundListEntry {
    CString path;       // the material
    CString thumbnail;  // what the grid shows: the clip's "<base>.bmp", or the picture
    CString name;       // the caption: the material's file name
    bool isClip;        // ".mpg" or ".tgb"
};

// The folder's clips and pictures in the order they are found. A clip whose base
// name ends in "_f" is a front-overlay companion and is left out; pictures are
// all listed. A folder text without "." gets "/*".
std::vector<BackgroundListEntry> ListBackgroundMaterials(CString folder);

// The lower-cased extension from the last ".", or empty.
CString MaterialExtension(const CString& path);
bool IsClipExtension(const CString& extension);
bool IsPictureExtension(const CString& extension);
// The front-overlay companion: the base name followed by "_f" and the lower-cased
// extension.
CString FrontOverlayCompanion(const CString& path);

// Makes the material the background by its lower-cased extension: a clip (".tgb"
// through "encrypt:") on player C, or a picture handed to the engine. A clip
// that may still play is paused before a picture replaces it.
void ShowBackgroundMaterial(const CString& path, bool clipMayPlay);
// What a click does: remembers the path, clears the front overlay, shows the
// background and plays its companion, when there is one, on player D.
void ApplyBackgroundMaterial(const CString& path);
// Deletes the material and, for a clip, its "<base>.bmp" thumbnail; player C is
// stopped first only when the material is the current background. The companion
// stays.
void DeleteBackgroundMaterial(const CString& path);
