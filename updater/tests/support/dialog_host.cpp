/*
 * Runs the updater's dialog inside the test process and records what it shows. The constructor
 * puts Watch in front of the window procedures of the file list and the status line; Watch notes
 * each text change in m_changes and passes the message on. Window procedures run on the thread
 * that made the window, so a test must pump messages through the wait methods while a worker
 * thread updates the dialog. The other methods read the current state straight from the controls.
 */
#include "dialog_host.h"

#include <gtest/gtest.h>

#include "test_windows.h"

namespace updatertest {

namespace {
const wchar_t kHostProperty[] = L"updatertest.DialogHost";
}

DialogHost::DialogHost() : m_dialog(new CQelUpdaterDlg) {
    EXPECT_TRUE(m_dialog->Create(IDD_QELUPDATER_DIALOG));
    m_list = ::GetDlgItem(Window(), IDC_FILE_LIST);
    m_status = ::GetDlgItem(Window(), IDC_STATUS);
    // Has to precede the change of procedures, since Watch finds its host through this property on
    // every message.
    for (HWND watched : {m_list, m_status}) ::SetPropW(watched, kHostProperty, this);
    m_listProc = (WNDPROC)::SetWindowLongPtrW(m_list, GWLP_WNDPROC, (LONG_PTR)&DialogHost::Watch);
    m_statusProc = (WNDPROC)::SetWindowLongPtrW(m_status, GWLP_WNDPROC, (LONG_PTR)&DialogHost::Watch);
}

// Notes the change before the control handles it. Setting row 0, column 2 to "completed" gives
// "0,2:completed"; a status text gets the prefix "status:".
LRESULT CALLBACK DialogHost::Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogHost* host = static_cast<DialogHost*>(::GetPropW(window, kHostProperty));
    if (window == host->m_status && message == WM_SETTEXT) {
        host->m_changes.push_back(L"status:" + std::wstring((const wchar_t*)lParam));
    } else if (window == host->m_list && message == LVM_SETITEMTEXTW) {
        const LVITEMW* item = (const LVITEMW*)lParam;
        host->m_changes.push_back(std::to_wstring(wParam) + L"," + std::to_wstring(item->iSubItem) + L":" +
                                  (item->pszText != nullptr ? item->pszText : L""));
    }
    return ::CallWindowProcW(window == host->m_list ? host->m_listProc : host->m_statusProc, window, message, wParam,
                             lParam);
}

std::vector<std::wstring> DialogHost::Changes() const { return m_changes; }

void DialogHost::ClearChanges() { m_changes.clear(); }

// Undoes the constructor in reverse: the procedures go back before the property is removed, or a
// message sent during destruction would reach Watch without a host.
DialogHost::~DialogHost() {
    ::SetWindowLongPtrW(m_list, GWLP_WNDPROC, (LONG_PTR)m_listProc);
    ::SetWindowLongPtrW(m_status, GWLP_WNDPROC, (LONG_PTR)m_statusProc);
    for (HWND watched : {m_list, m_status}) ::RemovePropW(watched, kHostProperty);
    m_dialog->DestroyWindow();
    delete m_dialog;
    // What the dialog posted before it went away.
    PumpMessagesUntil([] { return false; }, 50);
}

bool DialogHost::WaitForCheck() {
    // Settle runs only when the check ended in time; the comma then yields true.
    return PumpMessagesUntil([this] { return !m_dialog->IsChecking(); }, 120000) && (Settle(), true);
}

bool DialogHost::WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
    return PumpMessagesUntil(done, timeoutMs);
}

// Handles what is already queued for this thread and returns as soon as the queue is empty,
// without waiting for more.
void DialogHost::Settle() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::wstring DialogHost::Status() const {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(Window(), IDC_STATUS, text, 512);
    return text;
}

COLORREF DialogHost::StatusColour() const {
    // Asks the dialog for the colour as the control does when painting. The odd colour set first
    // shows through if the dialog sets none.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SendMessageW(Window(), WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)::GetDlgItem(Window(), IDC_STATUS));
    const COLORREF colour = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return colour;
}

std::wstring DialogHost::Notes() const {
    wchar_t text[4096] = {};
    ::GetDlgItemTextW(Window(), IDC_NOTES, text, 4096);
    return text;
}

int DialogHost::Rows() const { return (int)::SendDlgItemMessageW(Window(), IDC_FILE_LIST, LVM_GETITEMCOUNT, 0, 0); }

std::wstring DialogHost::Cell(int row, int column) const {
    return std::wstring(m_dialog->m_listFiles.GetItemText(row, column).GetString());
}

// IsWindowVisible also looks at the parents, so a hidden dialog makes this false too.
bool DialogHost::ButtonVisible() const { return ::IsWindowVisible(::GetDlgItem(Window(), IDC_UPDATE)) != FALSE; }

bool DialogHost::ButtonEnabled() const { return ::IsWindowEnabled(::GetDlgItem(Window(), IDC_UPDATE)) != FALSE; }

}  // namespace updatertest
