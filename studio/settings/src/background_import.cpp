// The backgrounds page's import: a thread of its own asks for a file and does
// the slow copying or transcoding; the page's UI thread adds the grid item.
#include <afxdlgs.h>
#include <atlimage.h>
#include <objbase.h>

#include <algorithm>
#include <memory>

#include "closing_flag.h"
#include "media_import.h"
#include "settings/CChlidSetView_TabDlg_VerticalBK.h"
#include "settings/background_materials.h"

namespace {

const wchar_t kFolder[] = L"Obj\\bk\\";

CString FileNameOf(const CString& path) {
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return path.Mid(slash + 1);
}

}  // namespace

bool CChlidSetView_TabDlg_VerticalBK::ImportBackgroundFile(const CString& source, BackgroundImport* result) {
    const CString name = FileNameOf(source);
    // A file that cannot be read is told and leaves nothing in the folder: a copy
    // would be an empty tile now and at every start.
    *result = {CString(), name, true};
    if (IsPictureExtension(MaterialExtension(name))) {
        CImage picture;
        if (FAILED(picture.Load(source))) return false;
        const CString copy = kFolder + name;
        if (!::CopyFileW(source, copy, FALSE)) return false;
        *result = {copy, name};
        return true;
    }
    const CString imported = ImportClip(source, kFolder);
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

ImportGate& CChlidSetView_TabDlg_VerticalBK::ImportTurn() {
    static ImportGate gate;
    return gate;
}

UINT CChlidSetView_TabDlg_VerticalBK::ImportBackgroundThread(LPVOID pParam) {
    const HWND page = static_cast<CChlidSetView_TabDlg_VerticalBK*>(pParam)->GetSafeHwnd();
    ImportGate::Turn turn(ImportTurn());
    // The file dialog and the shell behind it need COM on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        CFileDialog dialog(TRUE, L".", nullptr, 0x80000E, L"media|*.mp4;*.mpg;*.mov;*.png;*.jpg||", nullptr, 0, TRUE);
        BackgroundImport* result = new BackgroundImport;
        if (dialog.DoModal() == IDOK &&
            (ImportBackgroundFile(dialog.GetPathName(), result) || result->unreadable) &&
            ::PostMessageW(page, WM_BACKGROUND_IMPORTED, 0, (LPARAM)result)) {
            result = nullptr;  // the page owns it now
        }
        delete result;
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}

LRESULT CChlidSetView_TabDlg_VerticalBK::OnBackgroundImported(WPARAM, LPARAM lParam) {
    std::unique_ptr<BackgroundImport> result(reinterpret_cast<BackgroundImport*>(lParam));
    if (result->unreadable) {
        MessageBox(result->name + L"加载失败！", nullptr, MB_OK);
        return 0;
    }
    m_bkList.AddItem(result->thumbnail, result->name);
    m_bkList.Refresh(true);
    return 0;
}
