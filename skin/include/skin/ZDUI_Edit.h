// An edit box drawn window-less (border, background, text, password mask). A click
// opens a native edit, ZDUI_EditWnd, over it; that window edits the control's text
// and closes itself when it loses the focus.
#pragma once

#include "skin/ZDUI_Label.h"

class ZDUI_Edit;

class AFX_EXT_CLASS ZDUI_EditWnd : public CEdit {
public:
    ZDUI_EditWnd();
    ~ZDUI_EditWnd() override;

    // Creates the window over the owner's editing band and gives it the focus.
    bool Open(ZDUI_Edit* pOwner);
    // The owner goes away first: the window no longer writes into it.
    void Detach();
    // The owner opens the edit again while it is still there: a close it posted on
    // losing the focus (to the host, on the way to the owner) is called off.
    void KeepOpen();

protected:
    void PostNcDestroy() override;
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    // The close posted on losing the focus, unless called off by KeepOpen.
    afx_msg void OnClose();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnEditChange();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    HBRUSH m_hBrush;
    ZDUI_Edit* m_pOwner;
    bool m_bActive;
    bool m_bClosePosted;     // a close is on its way
    bool m_bCloseCancelled;  // ... and is to be ignored

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS ZDUI_Edit : public ZDUI_Label {
public:
    ZDUI_Edit();
    // A copy starts without a native edit: the open one belongs to its source.
    ZDUI_Edit(const ZDUI_Edit& other);
    ZDUI_Edit& operator=(const ZDUI_Edit& other);
    // Closes an open native edit first, so it never writes into a deleted control.
    ~ZDUI_Edit() override;

    LPCWSTR GetClass() const override;
    void SetText(LPCWSTR text, bool bRedraw = true) override;
    void SetPos(int x, int y, int cx, int cy, bool bRedraw = true) override;
    void SetPos(const CRect& rect, bool bRedraw = true) override;
    void SetEnabled(bool bEnabled, bool bRedraw = true) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    bool OnMouseCursor(const CPoint& point) override;
    void OnClick() override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    void SetMaxChar(UINT nMax);
    UINT GetMaxChar();
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool bPassword);
    bool IsPasswordMode() const;
    void SetPasswordChar(WCHAR ch);
    WCHAR GetPasswordChar() const;
    void SetNativeEditBkColor(COLORREF color);
    COLORREF GetNativeEditBkColor() const;
    void SetBorderColor(COLORREF normal, COLORREF hot);

protected:
    friend class ZDUI_EditWnd;

    // The rectangle the native edit covers: the control inside its margins, narrowed
    // to one line of the default font.
    CRect EditingBand() const;
    // Opens the native edit when none is open and selects all of its text (0 to 1
    // when empty); false when it can't be created.
    bool OpenNativeEdit();

    ZDUI_EditWnd* m_pEditWnd;  // the open native edit; it clears this when destroyed
    int m_nMaxChar;
    bool m_bReadOnly;
    bool m_bPasswordMode;
    WCHAR m_cPasswordChar;
    COLORREF m_clrNativeBk;  // 0xFFFFFF keeps the system colours
    COLORREF m_clrBorder;
    COLORREF m_clrHotBorder;
};
