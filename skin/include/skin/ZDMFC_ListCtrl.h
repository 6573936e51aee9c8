// An owner-drawn report list with its own skinned header and scroll bars whose rows
// are the caller's records: derived lists turn a record into column texts, an insert
// position, colours and a sort order. The list never owns or frees the records.
#pragma once

#include <map>
#include <string>

#include "afxcmn.h"
#include "skin/ZDMFC_HeaderCtrl.h"
#include "skin/ZDMFC_ScrollBar.h"

class AFX_EXT_CLASS ZDMFC_ListCtrl : public CListCtrl {
public:
    ZDMFC_ListCtrl();
    ~ZDMFC_ListCtrl() override;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Each does nothing for a null record, before the window exists, or (update and
    // delete) for a record without a row.
    virtual void InsertDataItem(void* record);
    virtual void UpdateDataItem(void* record);
    virtual void DeleteDataItem(void* record);

    static int CALLBACK SortFunction(LPARAM first, LPARAM second, LPARAM sort);

protected:
    virtual int GetInsertIndex(void* record);
    // By default the two rows' texts of the column, compared with lstrcmpW.
    virtual int SortItemData(LPARAM first, LPARAM second, WORD column, bool ascending);
    virtual void ConstructString(void* record, WORD column, wchar_t* buffer, WORD length);
    virtual void GetItemColor(LPDRAWITEMSTRUCT lpDrawItemStruct, COLORREF& text, COLORREF& back);
    virtual void DrawCustomItem(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, CRect& cell, int column);

    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);

    ZDMFC_HeaderCtrl m_header;
    ZDMFC_ScrollBar m_scrollBar;
    BYTE m_nSortDirection;
    COLORREF m_clrText;
    COLORREF m_clrBack;

    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    int FindRow(void* record) const;
    void SetRowTexts(int row, void* record, int firstColumn);
    // The sorted column's texts by item data, taken before the list view starts
    // sorting: while it sorts, rows cannot be looked up by their data.
    std::map<LPARAM, std::wstring>* m_pSortTexts;
};
