// A top-level layered companion window owned by another window: its whole look is a
// 32-bit premultiplied bitmap shown with per-pixel alpha and a constant opacity. Its
// region can leave the owner's child windows and a rounded hole uncovered; closing
// and focusing it go to the owner.
#pragma once

#include "afxwin.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_LayeredWnd : public CWnd {
public:
    ZDMFC_LayeredWnd();
    ~ZDMFC_LayeredWnd() override;

    // Nothing is created when the owner or its window is null. rect is in screen
    // coordinates; the window is created hidden.
    void CreateLayered(CWnd* owner, CRect& rect);
    void InitLayeredArea(CDC* source, BYTE alpha, CRect& hole, CPoint& corner, bool excludeChildren);
    void InitLayeredArea(ZDST_Image& image, BYTE alpha, CRect& hole, CPoint& corner, bool excludeChildren);

protected:
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    static BOOL CALLBACK EnumChildProc(HWND hWnd, LPARAM lParam);

    CWnd* m_pOwner;

    DECLARE_MESSAGE_MAP()
};
