// The window-less control base. A control is a rectangle in the client area of a
// host window; the host's ZDUI_Manager owns it, paints it into the host's buffer
// and routes the mouse to it. Clicks reach the host as WM_ZDUI_NOTIFY.
#pragma once

#include "afxwin.h"

// The skin notification: wParam = the control's id, lParam = the ZDUI_Control*.
#define WM_ZDUI_NOTIFY 10454

// Layout align bits: the stored position counts from the host's centre or far edge.
#define ZDUI_ALIGN_HCENTER 0x01
#define ZDUI_ALIGN_RIGHT 0x02
#define ZDUI_ALIGN_VCENTER 0x04
#define ZDUI_ALIGN_BOTTOM 0x08

class ZDUI_Manager;
class ZDST_Image;

class AFX_EXT_CLASS ZDUI_Control {
public:
    ZDUI_Control();
    ZDUI_Control(const ZDUI_Control& other) = default;
    ZDUI_Control& operator=(const ZDUI_Control& other) = default;

    // The virtual operations, in the order of the virtual table.
    virtual ~ZDUI_Control();
    virtual UINT GetID() const;
    virtual void SetID(UINT nID);
    virtual void SetName(LPCWSTR name);
    virtual const CString& GetName() const;
    virtual LPCWSTR GetClass() const;
    virtual void SetManager(ZDUI_Manager* pManager);
    virtual ZDUI_Manager* GetManager() const;
    virtual CString GetText() const;
    virtual void SetText(LPCWSTR text, bool bRedraw = true);
    virtual void SetFont(CFont* pFont);
    virtual void SetTextFormat(UINT format, bool bRedraw = true);
    virtual void SetTextColor(COLORREF color, bool bRedraw = true);
    virtual COLORREF GetTextColor() const;
    // The stored position re-anchored by the layout align bits against the host's size.
    virtual CRect GetPos() const;
    virtual void SetPos(int x, int y, int cx, int cy, bool bRedraw = true);
    virtual void SetPos(const CRect& rect, bool bRedraw = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual void SetLayoutAlign(UINT align);
    virtual LPCWSTR GetToolTip() const;
    virtual LPCWSTR GetToolTipEx() const;
    virtual void SetToolTip(LPCWSTR text);
    virtual void SetToolTipEx(LPCWSTR text);
    virtual COLORREF GetBkColor() const;
    virtual void SetBkColor(COLORREF color, bool bRedraw = true);
    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible, bool bRedraw = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnabled, bool bRedraw = true);
    // The skin reader's attributes; unknown names are ignored.
    virtual void SetAttribute(LPCWSTR name, LPCWSTR value);
    // PaintBkColor, PaintBkImage, PaintStatusImage and PaintText, in this order.
    virtual void DoPaint(CDC* pDC);
    virtual void PaintBkColor(CDC* pDC);
    virtual void PaintBkImage(CDC* pDC);
    virtual void PaintStatusImage(CDC* pDC);
    virtual void PaintText(CDC* pDC);
    // Each returns whether the point hits the control (visible, enabled, inside).
    virtual bool OnMouseMove(const CPoint& point);
    virtual bool OnMouseLeave();
    virtual bool OnLButtonDown(const CPoint& point);
    virtual bool OnLButtonUp(const CPoint& point);
    virtual bool OnRButtonDown(const CPoint& point);
    virtual bool OnRButtonUp(const CPoint& point);
    virtual bool OnMouseCursor(const CPoint& point);
    virtual void OnClick();
    // Invalidates the control's rectangle in the owner window.
    virtual void UpdateControl();
    // The skin restyling reader: appearance attributes only.
    virtual void UpdateSkinInfo(LPCWSTR name, LPCWSTR value);
    // Identity, position, text, visibility and manager; the caller then hands the
    // control to ZDUI_Manager::AddControl.
    virtual bool CreateControl(UINT nID, LPCWSTR name, ZDUI_Manager* pManager, const CRect& pos, LPCWSTR text,
                               bool bVisible = true);

protected:
    friend class ZDUI_Manager;  // reads the tooltip-set flag

    // The common caption paint into rect: transparent, the text colour given, the
    // control's font; nothing for an invisible control or an empty text.
    void DrawCaption(CDC* pDC, const CRect& rect, COLORREF color);
    // The same with another text in place of the control's (a password mask).
    void DrawCaption(CDC* pDC, const CRect& rect, COLORREF color, const CString& text);
    // Loads a picture named by a skin attribute from the manager's resource folder;
    // false without a manager or a name.
    bool LoadSkinImage(ZDST_Image& image, LPCWSTR fileName);
    bool HitTest(const CPoint& point) const;
    // Sends the skin notification (id, this) to the owner window; false when there is none.
    bool Notify();
    void Redraw(bool bRedraw);

    bool m_bToolTip;  // SetToolTip was called: the manager shows the tooltip
    UINT m_nID;
    CString m_strName;
    CRect m_rcPos;  // client coordinates, before layout alignment
    bool m_bVisible;
    bool m_bEnabled;
    CString m_strText;
    CString m_strToolTip;
    CString m_strToolTipEx;
    CFont* m_pFont;  // borrowed; null = ZDST_Helper::GetDefaultFont
    UINT m_uTextFormat;
    UINT m_uLayoutAlign;
    COLORREF m_clrBk;
    COLORREF m_clrText;
    ZDUI_Manager* m_pManager;  // borrowed
};
