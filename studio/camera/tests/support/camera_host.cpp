#include "camera_host.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "framedeck/DEruzir.h"
#include "panel_fixture.h"
#include "test_windows.h"

namespace camtest {

void FreshWorkingFolder() {
    for (const wchar_t* file : {L"SetInfo.ini", L"adminset.ini", L"ndi-sources.txt"}) ::DeleteFileW(file);
    static const bool installed = InstallProgramPictures();
    (void)installed;
}

bool WriteFile(const wchar_t* name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string ReadFile(const wchar_t* name) {
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Settings files the program makes are UTF-16 behind their byte-order mark.
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return bytes;
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    std::string utf8(text.size() * 4, '\0');
    utf8.resize(size_t(::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], int(utf8.size()),
                                             nullptr, nullptr)));
    return utf8;
}

CString SetInfoValue(const wchar_t* key) {
    wchar_t value[300] = {};
    ::GetPrivateProfileStringW(L"SetInfo", key, L"(none)", value, 300, L".//SetInfo.ini");
    return value;
}

void Pump(DWORD ms) { videotest::Pump(ms); }

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    return PumpMessagesUntil(condition, timeoutMs);
}

CameraWindow::CameraWindow(DWORD watcherPeriodMs) {
    // What the main window does once per process: the media player's network
    // source finder starts here.
    static std::once_flag prepared;
    std::call_once(prepared, [] { vezevaruri::DEruzir::prepare_all(); });
    dlg_ = new CCamRenDlg;
    dlg_->Watcher().m_dwPeriodMs = watcherPeriodMs;
    if (!dlg_->Create(CCamRenDlg::IDD, nullptr)) return;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    dlg_->MoveWindow(work.right - work.left - 1200, 100, kWidth, kHeight);
    dlg_->ShowWindow(SW_SHOW);
    dlg_->UpdateWindow();
}

CameraWindow::~CameraWindow() { delete dlg_; }

LRESULT CameraWindow::Send(UINT message, int x, int y, WPARAM flags) {
    return ::SendMessageW(Window(), message, flags, MAKELPARAM(x, y));
}

void CameraWindow::Press(UINT controlId) {
    const CRect pos = dlg_->GetDuiManager()->GetControlFromID(controlId)->GetPos();
    Send(WM_LBUTTONDOWN, pos.CenterPoint().x, pos.CenterPoint().y, MK_LBUTTON);
    Send(WM_LBUTTONUP, pos.CenterPoint().x, pos.CenterPoint().y);
}

void CameraWindow::DropDown(UINT listId) {
    HWND list = ::GetDlgItem(Window(), listId);
    ::SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(listId, CBN_DROPDOWN), reinterpret_cast<LPARAM>(list));
}

void CameraWindow::Choose(UINT listId, int item) {
    HWND list = ::GetDlgItem(Window(), listId);
    // A watcher pass empties and refills the lists through messages this thread
    // handles while it pumps, adding an item and tagging it in two steps: an item
    // is chosen once the list holds it again with its tag (an untagged item
    // names no entry, and the window ignores a choice of it).
    if (item >= 0) {
        WaitFor([&] {
            if (::SendMessageW(list, CB_GETCOUNT, 0, 0) <= item) return false;
            const LRESULT tag = ::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
            return tag != 0 && tag != CB_ERR;
        });
    }
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

DWORD CameraWindow::Close() {
    const DWORD start = ::GetTickCount();
    dlg_->DestroyWindow();
    return ::GetTickCount() - start;
}

}  // namespace camtest
