// CToolBar: a toolbar child window built from an RT_TOOLBAR resource and the
// bitmap of the same name. Enough to look buttons up by command.
#pragma once

#include "qelmfc/wnd.h"

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif
#define AFX_IDW_TOOLBAR 0xE800

#ifndef CBRS_TOP
#define CBRS_TOP 0x2000L
#endif
#define TBBS_BUTTON TBSTYLE_BUTTON
#define TBBS_SEPARATOR TBSTYLE_SEP

class QELMFC_API CToolBar : public CWnd {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // Reads the button list (0 = separator) and adds the bitmap's images; FALSE when
    // either resource is missing or malformed.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }

    // Position of the button with that command (separators count), or -1.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // Command, TBBS_ style and image number of the button at nIndex.
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    int GetCount() const;
    CSize GetImageSize() const { return m_sizeImage; }

private:
    CSize m_sizeImage{16, 15};
};
