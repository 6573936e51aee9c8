// The skinned host for a plain window (made with Create rather than from a dialog
// template): the same painting, mouse routing and notification as ZDUI_Dialog.
#pragma once

#include "afxwin.h"
#include "skin/ZDUI_Manager.h"

class AFX_EXT_CLASS ZDUI_Wnd : public CWnd {
public:
    ZDUI_Wnd();
    ~ZDUI_Wnd() override;

    ZDUI_Manager* GetDuiManager() const { return m_pManager; }
    // Builds the named window's controls from a skin XML file into the manager.
    bool LoadSkinXml(LPCWSTR skinFile, LPCWSTR windowName);
    // Restyles the manager's controls from a skin XML file.
    bool UpdateSkinInfo(LPCWSTR skinFile, LPCWSTR windowName);
    void DrawDuiControls(CDC* pDC);

    virtual void DoPaint(CDC* pDC, const CRect& clip);
    virtual void DuiMessageHandler(UINT nID, ZDUI_Control* pControl);

protected:
    // Makes the window the manager's owner once it exists.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDuiMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    ZDUI_Manager* m_pManager;  // owned
    bool m_bTracking;          // hover and leave tracking armed

    DECLARE_MESSAGE_MAP()
};
