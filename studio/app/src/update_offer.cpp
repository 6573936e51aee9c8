// Three services of the main window that the program itself does not call:
// ActiveX registration, the quiet update check and the update offer.
#include "app/QelmoraVideoDlg.h"
#include "app/helper_process.h"
#include "closing_flag.h"
#include "log_file.h"

namespace {

constexpr DWORD kUpdateCheckLimitMs = 5000;

}  // namespace

// Loads the library and calls its registration entry point. A failure to load, a missing entry
// point or a failed result closes the window and returns FALSE.
BOOL CQelmoraVideoDlg::RegisterActiveX(LPCWSTR path, bool bRegister) {
    HMODULE library = ::LoadLibraryW(path);
    if (library == nullptr) {
        MessageBox(L"不能载入OCX文件!");
        SendMessage(WM_CLOSE);
        return FALSE;
    }
    const char* const entry = bRegister ? "DllRegisterServer" : "DllUnregisterServer";
    typedef HRESULT(STDAPICALLTYPE * Registration)();
    const auto call = reinterpret_cast<Registration>(reinterpret_cast<void (*)()>(::GetProcAddress(library, entry)));
    const bool done = call != nullptr && SUCCEEDED(call());
    ::FreeLibrary(library);
    if (!done) {
        CLogFile::WriteLog(L"调用" + CString(entry) + L"失败");
        SendMessage(WM_CLOSE);
        return FALSE;
    }
    return TRUE;
}

// Zero stands for "nothing to offer", and is also the result when the program is missing or
// exceeds the limit.
DWORD CQelmoraVideoDlg::CheckForUpdates() {
    return RunProgramForExitCode(WorkingDirectoryFile(L"update.exe"), L"-checkforupdates", kUpdateCheckLimitMs);
}

void CQelmoraVideoDlg::OfferUpdate(DWORD checkResult) {
    if (checkResult == 0) return;
    if (MessageBox(L"检测到新版本！是否要升级？\n点'是'将关闭本软件并启动升级软件，\n点'否'取消。", L"版本更新",
                   MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // The flag goes up before the dialog ends, so loops that poll it, such as the status
    // monitor's, finish too; the updater is started last.
    SetProgramClosing();
    EndDialog(IDOK);
    OpenProgram(m_hWnd, WorkingDirectoryFile(L"update.exe"));
}
