// The skinned message box: buttons made from the type word, the box sized to its
// text, a count-down on the default button, and the result from the command that
// reached it.
#include "skin/ZDMFC_MsgBox.h"

#include "resource_ids.h"
#include "skin/ZDST_Helper.h"

namespace {

const UINT_PTR kCountDownTimer = 100;
const wchar_t kDefaultCaption[] = L"系统提示";
// Shared by the measuring in OnInitDialog and the drawing in OnPaint; if they differed, the text
// would no longer match the box made for it.
const UINT kTextFormat = DT_EXPANDTABS | DT_NOCLIP | DT_WORD_ELLIPSIS;
const int kButtonWidth = 70, kButtonHeight = 23, kButtonPitch = 90;

struct BoxButton {
    const wchar_t* caption;
    UINT id;
};

const BoxButton kOk = {L"确定(&O)", IDOK}, kCancel = {L"取消(&C)", IDCANCEL}, kAbort = {L"中止(&A)", IDABORT},
                kRetry = {L"重试(&R)", IDRETRY}, kIgnore = {L"忽略(&I)", IDIGNORE}, kYes = {L"是(&Y)", IDYES},
                kNo = {L"否(&N)", IDNO};

// The buttons of a set (bits 0-3 of the type), left to right; returns their count.
UINT ButtonSet(UINT type, BoxButton (&out)[3]) {
    // A value with no set of its own, such as 6, gets the single OK button, so a box has at least
    // one button.
    switch (type & 0x0F) {
        case 1: out[0] = kOk, out[1] = kCancel; return 2;
        case 2: out[0] = kAbort, out[1] = kRetry, out[2] = kIgnore; return 3;
        case 3: out[0] = kYes, out[1] = kNo, out[2] = kCancel; return 3;
        case 4: out[0] = kYes, out[1] = kNo; return 2;
        case 5: out[0] = kRetry, out[1] = kCancel; return 2;
        default: out[0] = kOk; return 1;
    }
}

LPCWSTR IconOf(UINT type) {
    switch (type & 0xF0) {
        case 0x10: return IDI_HAND;
        case 0x20: return IDI_QUESTION;
        case 0x30: return IDI_EXCLAMATION;
        // Covers 0x40 and also a type that asks for no icon.
        default: return IDI_ASTERISK;
    }
}

HINSTANCE LibraryModule() { return ::GetModuleHandleW(L"ZDControls.dll"); }

}  // namespace

BEGIN_MESSAGE_MAP(ZDMFC_MsgBox, ZDMFC_Dialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

ZDMFC_MsgBox::ZDMFC_MsgBox(CWnd* pParent)
    : ZDMFC_Dialog(IDD_ZDMFC_MSGBOX, pParent),
      m_nType(0),
      m_nCountDown(0),
      m_nButtonCount(0),
      m_rcText(),
      m_nDefaultIndex(0) {}

ZDMFC_MsgBox::~ZDMFC_MsgBox() = default;

int ZDMFC_MsgBox::ShowMsgBox(LPCWSTR text, UINT type, UINT countDown) {
    return ShowMsgBox(kDefaultCaption, text, type, countDown);
}

int ZDMFC_MsgBox::ShowMsgBox(LPCWSTR caption, LPCWSTR text, UINT type, UINT countDown) {
    m_nType = type;
    m_nCountDown = countDown;
    m_strText = text ? text : L"";
    m_strCaption = caption ? caption : L"";
    return RunModal();
}

// The template and icon are the library's, so the resource handle points at it for
// the loop; the caller's handle comes back afterwards, or its own resources would be
// lost after the first box.
int ZDMFC_MsgBox::RunModal() {
    const HINSTANCE callers = AfxGetResourceHandle();
    AfxSetResourceHandle(LibraryModule());
    const int result = (int)DoModal();
    AfxSetResourceHandle(callers);
    return result;
}

BOOL ZDMFC_MsgBox::OnInitDialog() {
    ZDMFC_Dialog::OnInitDialog();
    SetWindowText(m_strCaption);

    AfxSetResourceHandle(LibraryModule());
    HICON icon = ::LoadIconW(LibraryModule(), MAKEINTRESOURCEW(IDI_ZDMFC_MSGBOX));
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)icon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);

    // Comes before the sizing, because the number of buttons sets a minimum width.
    CreateBoxButton();

    // DT_CALCRECT draws nothing and changes the rectangle to the size of the text. Without
    // DT_WORDBREAK, lines end only at the text's own breaks, so a long line widens the box.
    CRect measured(0, 0, 600, 600);
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&ZDST_Helper::GetDefaultFont());
        dc.DrawText(m_strText, &measured, DT_CALCRECT | kTextFormat);
        dc.SelectObject(old);
    }
    const int textW = measured.Width(), textH = measured.Height(), n = (int)m_nButtonCount;
    // The widest of three needs wins: the text, the button row, or 230. Text 100 wide with three
    // buttons needs 212 and 314, so width is 314 and the text starts at (314 - 100 - 112) / 2 + 72
    // = 123. When the text decides the width, it starts at 72, clear of the icon.
    int width = textW + 112;
    if (n * kButtonPitch + 44 > width) width = n * kButtonPitch + 44;
    if (width < 230) width = 230;
    m_rcText.top = 25;
    m_rcText.bottom = textH + 25;
    m_rcText.left = width > textW + 112 ? (width - textW - 112) / 2 + 72 : 72;
    m_rcText.right = m_rcText.left + textW;
    SetWindowPos(nullptr, 0, 0, width + 6, textH + 110, SWP_NOMOVE | SWP_NOZORDER | SWP_NOCOPYBITS);

    CRect client;
    GetClientRect(&client);
    // Centres the row, leaving out the 20 pixel gap after the last button. With a client width of
    // 314 and three buttons, they start at 32, 122 and 212, and the last ends at 282, 32 from the
    // right.
    const int x0 = (client.Width() - n * kButtonPitch - 20) / 2 + 20, y = client.bottom - 25;
    for (int i = 0; i < n; ++i)
        m_buttons[i].SetWindowPos(nullptr, x0 + kButtonPitch * i, y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);

    // Bits 8 to 11 choose the default button: 0x0103 gives index 1, the No of Yes/No/Cancel. An
    // index past the last button falls back to the first.
    m_nDefaultIndex = (m_nType >> 8) & 0x0F;
    if (m_nDefaultIndex >= m_nButtonCount) m_nDefaultIndex = 0;
    if (m_nButtonCount > 0) {
        ZDMFC_Button& button = m_buttons[m_nDefaultIndex];
        button.SetFocus();
        button.SendMessage(BM_SETSTYLE, button.GetStyle() | BS_DEFPUSHBUTTON, TRUE);
        CString caption;
        button.GetWindowText(caption);
        // Drops the "(&O)" part, so the count-down can put its number in the brackets instead.
        const int paren = caption.Find(L'(');
        m_strBaseCaption = paren < 0 ? caption : caption.Left(paren);
    }

    SetActiveWindow();
    SetForegroundWindow();
    CenterWindow();
    if (m_nCountDown != 0) SetTimer(kCountDownTimer, 1000, nullptr);
    // FALSE keeps the dialog manager from moving the focus off the default button.
    return FALSE;
}

void ZDMFC_MsgBox::CreateBoxButton() {
    BoxButton set[3];
    m_nButtonCount = ButtonSet(m_nType, set);
    // Created without WS_VISIBLE; OnInitDialog shows them once they are in place.
    for (UINT i = 0; i < m_nButtonCount; ++i)
        m_buttons[i].Create(set[i].caption, WS_CHILD, CRect(0, 0, kButtonWidth, kButtonHeight), this, set[i].id);
}

// A button's own id ends the box with that id. Otherwise IDOK stands for the default button and
// IDCANCEL, which Escape sends, for the last one: in a plain Yes/No box they give IDYES and IDNO.
BOOL ZDMFC_MsgBox::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    for (UINT i = 0; i < m_nButtonCount; ++i) {
        if (m_buttons[i].GetSafeHwnd() && (UINT)m_buttons[i].GetDlgCtrlID() == id) {
            EndDialog((int)id);
            return TRUE;
        }
    }
    if (id == IDOK && m_nButtonCount > 0)
        EndDialog(m_buttons[m_nDefaultIndex].GetDlgCtrlID());
    else if (id == IDCANCEL && m_nButtonCount > 0)
        EndDialog(m_buttons[m_nButtonCount - 1].GetDlgCtrlID());
    else
        EndDialog((int)id);
    return TRUE;
}

void ZDMFC_MsgBox::OnPaint() {
    CPaintDC dc(this);
    // A system icon is shared, so it is not destroyed after drawing. It is centred on the middle
    // of the text: for text from 25 to 41 its top is at 17.
    HICON icon = ::LoadIconW(nullptr, IconOf(m_nType));
    ::DrawIconEx(dc.GetSafeHdc(), 20, (m_rcText.top + m_rcText.bottom) / 2 - 16, icon, 32, 32, 0, nullptr, DI_NORMAL);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0x0A0A0A);
    CFont* old = dc.SelectObject(&ZDST_Helper::GetDefaultFont());
    CRect text(m_rcText);
    dc.DrawText(m_strText, &text, kTextFormat);
    dc.SelectObject(old);
}

void ZDMFC_MsgBox::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kCountDownTimer) {
        ZDMFC_Dialog::OnTimer(nIDEvent);
        return;
    }
    // The number is shown first and lowered afterwards. A count-down of 3 shows 3, 2 and 1 on the
    // first three ticks and posts the close on the fourth.
    if (m_nCountDown == 0) {
        PostMessage(WM_CLOSE);
        return;
    }
    CString caption;
    // The casts matter, as Format takes variable arguments and cannot convert them to fit %s and
    // %ld.
    caption.Format(L"%s(%ld)", (LPCWSTR)m_strBaseCaption, (long)m_nCountDown);
    if (m_nButtonCount > 0) m_buttons[m_nDefaultIndex].SetWindowText(caption);
    --m_nCountDown;
}

extern "C" int ShowMsgBox(LPCWSTR text, UINT type, UINT countDown) {
    ZDMFC_MsgBox box(nullptr);
    return box.ShowMsgBox(text, type, countDown);
}

// A null caption gives an empty title here, whereas ShowMsgBox uses the default one.
extern "C" int ShowMsgBoxEx(LPCWSTR caption, LPCWSTR text, UINT type, UINT countDown) {
    ZDMFC_MsgBox box(nullptr);
    return box.ShowMsgBox(caption, text, type, countDown);
}
