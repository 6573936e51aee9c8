// A window-less combo box: a text field with a drop-down button, and a list of
// short items that opens below it in a pop-up window of its own. In drop-list mode
// the whole control opens the list; otherwise the text part edits like ZDUI_Edit.
#pragma once

#include "afxtempl.h"
#include "skin/ZDST_Image.h"
#include "skin/ZDUI_Edit.h"

class ZDUI_ComboBox;

struct ListItem {
    WCHAR text[32];  // at most 31 characters
    RECT rect;       // the row inside the list window
};

class AFX_EXT_CLASS CDUIComboListWnd : public CWnd {
    DECLARE_DYNAMIC(CDUIComboListWnd)

public:
    CDUIComboListWnd();
    ~CDUIComboListWnd() override;

    // Creates and shows the list below the combo box's screen rectangle.
    bool Popup(ZDUI_ComboBox* pCombo, const CRect& comboScreenRect);
    void RecalcLayout();
    // The close-button removal: the row goes from the list and from the combo box.
    void RemoveItem(int row);
    // The combo box goes away first: the list stops using it and closes.
    void DetachCombo();

protected:
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    afx_msg void OnPaint();

    int RowAt(const CPoint& point) const;
    void InvalidateRow(int row);
    // The close rectangle of the hot row, empty when there is none to show.
    void PlaceCloseButton();

    CRect m_rcWindow;
    bool m_bTracking;
    bool m_bButtonDown;
    CRect m_rcClose;
    BYTE m_nCloseState;
    int m_nHotRow;
    CArray<ListItem, const ListItem&> m_items;
    ZDUI_ComboBox* m_pCombo;

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS ZDUI_ComboBox : public ZDUI_Edit {
public:
    ZDUI_ComboBox();
    ZDUI_ComboBox(const ZDUI_ComboBox&) = delete;
    ZDUI_ComboBox& operator=(const ZDUI_ComboBox&) = delete;
    // Destroys an open list first, so it never reaches a deleted control.
    ~ZDUI_ComboBox() override;

    LPCWSTR GetClass() const override;
    void SetEnabled(bool bEnabled, bool bRedraw = true) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    bool OnMouseCursor(const CPoint& point) override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    virtual void SetButtonImage(LPCWSTR path, BitmapFormat format);
    virtual void SetCloseImage(LPCWSTR path, BitmapFormat format);
    virtual void SetDropList(bool bDropList);
    virtual void SetItemHeight(int nHeight);
    virtual void SetHaveCloseBtn(bool bHave);

    // The text is cut to 31 characters; returns the number of items afterwards.
    int AddItem(LPCWSTR text);
    // The selection follows: -1 when its row goes, one less when an earlier row goes.
    bool DeleteItem(int index);
    void DeleteAllItem();
    bool GetItemText(int index, CString& text);
    int GetCurSel() const;
    void SetCurSel(int index);

protected:
    friend class CDUIComboListWnd;

    int ButtonCellWidth() const;
    CRect ButtonArea() const;
    CRect TextArea() const;
    // The list's removal: the control's own item, the text when it was the selection.
    void RemoveRow(int index);
    void CloseList();

    CDUIComboListWnd* m_pListWnd;  // the open list; the list clears this when destroyed
    ZDST_Image m_imageBtn;
    ZDST_Image m_imageClose;
    BYTE m_nBtnState;  // 0 normal, 1 hover, 2 pressed or open, 3 disabled
    int m_nItemHeight;
    bool m_bHaveCloseBtn;
    bool m_bDropList;
    CArray<ListItem, const ListItem&> m_items;
    int m_nCurSel;
};
