// The updater's dialog, made modeless on the test's thread, with what a person
// sees of it: the status text and colour, the list rows, the notes, the button.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "updater/updater_dlg.h"

namespace updatertest {

class DialogHost {
public:
    // Creates the dialog (its check worker starts) in the current folder.
    DialogHost();
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    CQelUpdaterDlg& Dialog() { return *m_dialog; }
    HWND Window() const { return m_dialog->m_hWnd; }

    // Pumps messages until the check worker has ended (generous limit).
    bool WaitForCheck();
    // Pumps messages until done() holds.
    bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 60000);
    // Lets queued changes of the workers reach the controls.
    void Settle();

    std::wstring Status() const;
    // The colour the status line is drawn in (WM_CTLCOLORSTATIC, as the window system asks).
    COLORREF StatusColour() const;
    std::wstring Notes() const;
    int Rows() const;
    std::wstring Cell(int row, int column) const;
    bool ButtonVisible() const;
    bool ButtonEnabled() const;

    // Every change of the status line ("status:<text>") and of a list cell
    // ("<row>,<column>:<text>") since the dialog was made, in order, as the
    // controls received them.
    std::vector<std::wstring> Changes() const;
    void ClearChanges();

private:
    static LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CQelUpdaterDlg* m_dialog;
    HWND m_list = nullptr;
    HWND m_status = nullptr;
    WNDPROC m_listProc = nullptr;
    WNDPROC m_statusProc = nullptr;
    std::vector<std::wstring> m_changes;
};

}  // namespace updatertest
