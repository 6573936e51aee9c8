// An empty dialog template in memory, for modal dialogs whose controls a test
// creates in OnInitDialog.
#pragma once

#include <vector>

#include "afxwin.h"

class DialogTemplate {
public:
    // Size in dialog units.
    DialogTemplate(short cx, short cy, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_data.data()); }

private:
    std::vector<DWORD> m_data;  // DWORD-aligned, as the dialog manager needs
};
