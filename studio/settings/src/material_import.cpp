// A picture is read before it is copied, so a file that is no picture never
// reaches the folder: there it would be an empty tile now and at every start.
#include "settings/material_import.h"

#include <atlimage.h>

#include <algorithm>

#include "closing_flag.h"
#include "media_import.h"
#include "settings/background_materials.h"

namespace {

CString FileNameOf(const CString& path) {
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(slash + 1);
}

}  // namespace

bool ImportMaterialFile(const CString& source, const CString& folder, MaterialImport* result) {
    const CString name = FileNameOf(source);
    *result = {CString(), name, true};
    if (IsPictureExtension(MaterialExtension(name))) {
        CImage picture;
        if (FAILED(picture.Load(source))) return false;
        const CString copy = folder + name;
        if (!::CopyFileW(source, copy, FALSE)) return false;
        *result = {copy, name};
        return true;
    }
    const CString imported = ImportClip(source, folder);
    // Nothing brought over: no thumbnail and no item for a file that is not there.
    if (imported.IsEmpty()) {
        result->unreadable = !IsProgramClosing();
        return false;
    }
    const CString thumbnail = imported.Left(imported.GetLength() - 4) + L".bmp";
    MakeClipThumbnail(imported, thumbnail);
    *result = {thumbnail, FileNameOf(imported)};
    return true;
}

void TellUnreadableMaterial(CWnd* page, const CString& name) { page->MessageBox(name + L"加载失败！", nullptr, MB_OK); }
