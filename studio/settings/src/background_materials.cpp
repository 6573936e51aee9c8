/*
 * Lists, shows, applies and deletes background materials, telling clips from pictures by their
 * extension. Clips are opened in a player, while pictures are decoded, converted to YUV and handed
 * over as pixels. Applying a material records its path, clears the old front overlay, shows the
 * background and then opens the companion overlay if there is one. BackgroundPath and
 * PictureBackgroundFlag are shared with the backgrounds page and tell later calls what is on
 * screen.
 */
#include "settings/background_materials.h"

#include <algorithm>
#include <vector>

#include "background_state.h"
#include "media_import.h"
#include "qelcutdisp.h"
#include "store/material_targets.h"

namespace {

bool FileExists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Cuts exactly four characters, so it fits only a dot with three letters, as in the four accepted
// extensions.
CString WithoutExtension(const CString& path) { return path.Left(path.GetLength() - 4); }

// Lets paths written with either separator be compared as text.
CString SameSeparators(CString path) {
    path.Replace(L'/', L'\\');
    return path;
}

// The process-wide background picture buffer: at most 1920 x 1080 32-bit pixels.
BYTE* BackgroundPictureBuffer() {
    // Allocated on the first call and then reused by each picture, so two pictures must not be
    // loaded at the same time.
    static std::vector<BYTE> buffer(1920 * 1080 * 4);
    return buffer.data();
}

void ShowBackgroundPicture(const CString& path) {
    int width = 0, height = 0;
    LoadPictureScaled(path, BackgroundPictureBuffer(), &width, &height);
    if (width <= 0 || height <= 0) return;  // unreadable: the engine keeps what it had
    // YUV 4:2:2 takes two bytes per pixel, so 1920 x 1080 needs 4,147,200 bytes. The buffer is
    // freed when the function returns.
    std::vector<BYTE> yuv((size_t)width * height * 2);
    RGBAToYUV422(BackgroundPictureBuffer(), yuv.data(), width, height);
    CurrentMaterialTargets().SetBackgroundPicture(width, height, yuv.data());
}

// An encrypted clip is read through the decrypting input.
CString ClipSource(const CString& path) {
    return MaterialExtension(path) == L".tgb" ? L"encrypt:" + path : path;
}

}  // namespace

// The result keeps its dot and is lower-cased, so "Rain.MPG" gives ".mpg"; a name without a dot
// gives an empty string. The two checks below compare case-sensitively and rely on this form.
CString MaterialExtension(const CString& path) {
    const int dot = path.ReverseFind(L'.');
    CString extension = dot < 0 ? CString() : path.Mid(dot);
    return extension.MakeLower();
}

bool IsClipExtension(const CString& extension) { return extension == L".mpg" || extension == L".tgb"; }
bool IsPictureExtension(const CString& extension) { return extension == L".jpg" || extension == L".png"; }

// "rain.mpg" has the companion "rain_f.mpg", with the same extension.
CString FrontOverlayCompanion(const CString& path) {
    return WithoutExtension(path) + L"_f" + MaterialExtension(path);
}

std::vector<BackgroundListEntry> ListBackgroundMaterials(CString folder) {
    if (folder.Find(L'.') < 0) folder += L"/*";
    const int slash = std::max(folder.ReverseFind(L'/'), folder.ReverseFind(L'\\'));
    const CString base = slash >= 0 ? SameSeparators(folder.Left(slash)) + L"\\" : CString();
    std::vector<BackgroundListEntry> entries;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder, &found);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        const CString name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const CString path = base + name;
        const CString extension = MaterialExtension(name);
        if (IsClipExtension(extension)) {
            CString lower = name;
            lower.MakeLower();
            // Looks at the two characters before the extension: "rain_f.mpg" is skipped, since it
            // is opened along with "rain.mpg" and is no background of its own.
            if (lower.GetLength() >= 6 && lower.Mid(lower.GetLength() - 6, 2) == L"_f") continue;
            // The ".bmp" may not exist yet; the caller makes it. As ".bmp" is not an accepted
            // extension, thumbnails do not show up as materials.
            entries.push_back({path, WithoutExtension(path) + L".bmp", name, true});
        } else if (IsPictureExtension(extension)) {
            entries.push_back({path, path, name, false});
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return entries;
}

void ShowBackgroundMaterial(const CString& path, bool clipMayPlay) {
    StoreMaterialTargets& targets = CurrentMaterialTargets();
    const CString extension = MaterialExtension(path);
    if (IsClipExtension(extension)) {
        PictureBackgroundFlag() = 0;
        targets.OpenBackground(ClipSource(path));
    } else if (IsPictureExtension(extension)) {
        // A clip still playing would go on drawing over the picture, so it is paused first. The
        // pause is skipped when a picture is already shown or the caller knows that no clip runs.
        if (clipMayPlay && PictureBackgroundFlag() == 0) {
            targets.PauseBackground();
            ::Sleep(100);
        }
        PictureBackgroundFlag() = 1;
        ShowBackgroundPicture(path);
    }
}

void ApplyBackgroundMaterial(const CString& path) {
    StoreMaterialTargets& targets = CurrentMaterialTargets();
    BackgroundPath() = path;
    // The old overlay is removed even when the new material has none, or it would stay on top of
    // the new background. With the wait in ShowBackgroundMaterial, going from a clip to a picture
    // holds the calling thread for at least 200 ms.
    targets.PauseFrontOverlay();
    ::Sleep(100);
    targets.ClearFrontOverlay();
    ShowBackgroundMaterial(path, true);
    const CString companion = FrontOverlayCompanion(path);
    if (FileExists(companion)) targets.OpenFrontOverlay(ClipSource(companion));
}

void DeleteBackgroundMaterial(const CString& path) {
    // Only the background on screen holds its file open; stopping player C for
    // another material would blank the background the user still sees.
    if (SameSeparators(path).CompareNoCase(SameSeparators(BackgroundPath())) == 0) {
        // Windows does not delete a file that is held open without delete sharing, so the player
        // is stopped and given time to let go first.
        CurrentMaterialTargets().StopBackground();
        ::Sleep(200);
    }
    ::DeleteFileW(path);
    // Pictures have no thumbnail of their own: "<base>.bmp" may be a clip's.
    if (IsClipExtension(MaterialExtension(path))) ::DeleteFileW(WithoutExtension(path) + L".bmp");
}
