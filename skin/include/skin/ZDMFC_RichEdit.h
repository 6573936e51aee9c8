// A message display: a rich edit with skinned scroll bars to which coloured text is
// appended (every "http://" address in it becomes a link), plus links, pictures,
// clearing, and saving and loading as RTF.
#pragma once

#include "afxcmn.h"
#include "skin/CImageDataObject.h"
#include "skin/ZDMFC_ScrollBar.h"

class AFX_EXT_CLASS ZDMFC_RichEdit : public CRichEditCtrl {
public:
    ZDMFC_RichEdit();
    ~ZDMFC_RichEdit() override;

    bool InsertString(LPCWSTR text, COLORREF colour);
    bool InsertString(LPCWSTR text, COLORREF colour, COLORREF back);
    bool InsertHyperLink(LPCWSTR text);
    // back is the link's background colour.
    bool InsertHyperLink(LPCWSTR text, COLORREF back);
    // A picture file shown by the registered image OLE control; false when it is missing.
    bool InsertImage(LPCWSTR path, WORD user);
    // The caller keeps its bitmap; the content holds its own copy.
    bool InsertImage(CBitmap* bitmap, WORD user);
    bool InsertDataObject(CImageDataObject* picture, WORD user);
    bool CleanScreen();
    bool LoadMessage(LPCWSTR path);
    // Without a path a save dialog asks for one; cancelling it counts as success.
    bool SaveMessage(LPCWSTR path);
    bool EnableRightMenu(bool enable);

protected:
    bool InsertString(LPCWSTR text, CHARFORMAT2W& format);
    bool EfficacyUrlChar(wchar_t c);
    bool EfficacyUrlString(LPCWSTR text);
    static DWORD CALLBACK SaveCallBack(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done);

    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnClearAll();
    afx_msg void OnSelectAll();
    afx_msg void OnCopyString();
    afx_msg void OnDeleteString();
    afx_msg void OnSaveString();

    IRichEditOle* m_pRichEditOle;
    BOOL m_bRightMenu;
    ZDMFC_ScrollBar m_scrollBar;

    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void ReleaseOle();
    void AppendSegment(const wchar_t* text, size_t length, CHARFORMAT2W& format);
    void RestoreOrScroll(const CHARRANGE& selection, bool post);
};
