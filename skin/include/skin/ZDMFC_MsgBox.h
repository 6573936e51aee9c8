// The skinned message box: a modal dialog in the drawn frame with Chinese button
// captions, a system icon, a text that sizes the box and an optional count-down that
// closes it. The type word has the Win32 message-box layout: bits 0-3 the button set,
// 4-7 the icon, 8-11 the default button.
#pragma once

#include "afxwin.h"
#include "skin/ZDMFC_Button.h"
#include "skin/ZDMFC_Dialog.h"

class AFX_EXT_CLASS ZDMFC_MsgBox : public ZDMFC_Dialog {
public:
    explicit ZDMFC_MsgBox(CWnd* pParent = nullptr);
    ~ZDMFC_MsgBox() override;

    // The id of the button (or command) that ended the box, -1 when it can't be made.
    // The caller's resource handle is the same afterwards.
    int ShowMsgBox(LPCWSTR text, UINT type, UINT countDown);
    int ShowMsgBox(LPCWSTR caption, LPCWSTR text, UINT type, UINT countDown);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    UINT m_nType;
    CString m_strText;
    CString m_strCaption;
    UINT m_nCountDown;
    UINT m_nButtonCount;
    RECT m_rcText;
    CString m_strBaseCaption;
    UINT m_nDefaultIndex;
    ZDMFC_Button m_buttons[3];

    DECLARE_MESSAGE_MAP()

private:
    void CreateBoxButton();
    int RunModal();
};

extern "C" {
// A box with the caption "系统提示" and no parent window; its result.
AFX_EXT_API int ShowMsgBox(LPCWSTR text, UINT type, UINT countDown);
AFX_EXT_API int ShowMsgBoxEx(LPCWSTR caption, LPCWSTR text, UINT type, UINT countDown);
}
