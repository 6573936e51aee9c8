// The backgrounds page's import: a thread of its own asks for a file and does
// the slow copying or transcoding; the page's UI thread adds the grid item.
#include <afxdlgs.h>
#include <objbase.h>

#include <memory>

#include "settings/CChlidSetView_TabDlg_VerticalBK.h"

bool CChlidSetView_TabDlg_VerticalBK::ImportBackgroundFile(const CString& source, MaterialImport* result) {
    return ImportMaterialFile(source, L"Obj\\bk\\", result);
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
        MaterialImport* result = new MaterialImport;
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
    std::unique_ptr<MaterialImport> result(reinterpret_cast<MaterialImport*>(lParam));
    if (result->unreadable) {
        TellUnreadableMaterial(this, result->name);
        return 0;
    }
    m_bkList.AddItem(result->thumbnail, result->name);
    m_bkList.Refresh(true);
    return 0;
}
