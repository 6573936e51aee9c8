// The skinned dialog host: a CDialog that owns a ZDUI_Manager, paints its
// background (DoPaint) and its controls double-buffered, forwards the mouse with
// hover and leave tracking, lets the controls choose the cursor and turns the skin
// notification WM_ZDUI_NOTIFY into DuiMessageHandler.
#pragma once

#include "afxwin.h"
#include "skin/ZDUI_Manager.h"

class AFX_EXT_CLASS ZDUI_Dialog : public CDialog {
public:
    ZDUI_Dialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~ZDUI_Dialog() override;

    ZDUI_Manager* GetDuiManager() const { return m_pManager; }
    // Builds the named window's controls from a skin XML file into the manager.
    bool LoadSkinXml(LPCWSTR skinFile, LPCWSTR windowName);
    // Restyles the manager's controls from a skin XML file.
    bool UpdateSkinInfo(LPCWSTR skinFile, LPCWSTR windowName);
    void DrawDuiControls(CDC* pDC);

    // Makes the dialog the manager's owner and adds WS_CLIPCHILDREN; derived
    // dialogs call it first, then create their controls.
    BOOL OnInitDialog() override;
    // The background, painted into the off-screen DC before the controls; clip is
    // the paint clip box in client coordinates.
    virtual void DoPaint(CDC* pDC, const CRect& clip);
    // A control's skin notification.
    virtual void DuiMessageHandler(UINT nID, ZDUI_Control* pControl);

protected:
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
