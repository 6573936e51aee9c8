// CFrameWnd: a top-level window with an accelerator table. Only what owner-drawn
// menus ask of a main window: its default accelerator table.
#pragma once

#include "qelmfc/wnd.h"

class QELMFC_API CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd() : m_hAccelTable(nullptr) {}
    ~CFrameWnd() override;

    // Loads the table from the module AfxFindResourceHandle names; FALSE when a
    // table is already loaded or the resource is missing.
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    BOOL LoadAccelTable(UINT nIDResource) { return LoadAccelTable(MAKEINTRESOURCE(nIDResource)); }
    virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }

    HACCEL m_hAccelTable;
};
